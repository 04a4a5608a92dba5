// The interface's icons: one set of game-icons symbols, white in the alpha channel, since the
// screens tint every icon in its own colour (a currency's, a stat's, the lock's).
import { document, icon } from "./svg.mjs";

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
