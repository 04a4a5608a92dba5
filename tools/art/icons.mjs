// The interface's icons: one set of game-icons symbols, white in the alpha channel, since the
// screens tint every icon in its own colour (a currency's, a stat's, the lock's).
import { blurFilter, document, icon } from "./svg.mjs";

export const IconSide = 128;

const icons = [
  ["kupa", "trophy-cup"],
  ["elmas", "cut-diamond"],
  ["kilit", "padlock"],
  ["saldiri", "pointy-sword"],
  ["savunma", "shield"],
  ["hiz", "power-lightning"],
  ["yuva_silah", "broadsword"],
  ["yuva_zirh", "breastplate"],
  ["yuva_tilsim", "gem-pendant"],
  ["izotop", "atom"],
];

// The symbols carry their own padding, a little more than the game's own stand-ins leave; drawn
// slightly inside their box none of them is cut at an edge.
export function iconPictures() {
  return icons.map(([name, symbol]) => ({
    path: `Icons/${name}`,
    width: IconSide,
    height: IconSide,
    svg: document(512, 512, [], [icon(symbol, { cx: 256, cy: 256, size: 500, paint: "#ffffff" })]),
  }));
}

// The reward reveal's burst: soft rays, white in the alpha channel like the icons; the reveal
// tints, turns and grows it.
export function burstPicture() {
  let rays = "";
  for (let i = 0; i < 16; ++i) {
    const a = (i * Math.PI) / 8, w = i % 2 ? 0.07 : 0.12, r = i % 2 ? 200 : 250;
    const p = (t, d) => `${(256 + d * Math.cos(t)).toFixed(1)} ${(256 + d * Math.sin(t)).toFixed(1)}`;
    rays += `<path d="M${p(a - w / 4, 40)} L${p(a - w, r)} L${p(a + w, r)} L${p(a + w / 4, 40)} Z"/>`;
  }
  return {
    path: "Effects/burst",
    width: 256,
    height: 256,
    svg: document(512, 512, [blurFilter("soft", 4)], [`<g fill="#ffffff" filter="url(#soft)">${rays}</g>`]),
  };
}
