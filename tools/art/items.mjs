// A picture for every gear id of the catalog (core/Gear.cpp): the item's own symbol, tinted, on a
// backdrop in its rarity's colour. The rarity reads at a glance from the backdrop's hue and the
// frame's weight: Standart a plain frame, Nadir a double one, Efsanevi a double one with rays and
// corner jewels.
import { document, glowFilter, icon, linear, mix, radial } from "./svg.mjs";

export const ItemSide = 256;
const S = 512;

// The interface's rarity colours (UiTheme::RarityCommon, RarityRare, RarityLegendary).
const rarities = {
  Standart: { colour: "#8a94a3", deep: "#1a1f27", frame: 10 },
  Nadir: { colour: "#5aa3ef", deep: "#0b1a30", frame: 12 },
  Efsanevi: { colour: "#e59842", deep: "#2a1404", frame: 14 },
};

// id, rarity, symbol, the symbol's tint.
const items = [
  ["w_plazma", "Standart", "energy-sword", "#7fe3ff"],
  ["w_iyon", "Standart", "ray-gun", "#9fd0ff"],
  ["w_nabiz", "Standart", "plain-dagger", "#ff9fbd"],
  ["w_ark", "Nadir", "tesla", "#8fe8ff"],
  ["w_fisyon", "Nadir", "bolter-gun", "#ffd27a"],
  ["w_ipek", "Nadir", "electric-whip", "#f1b5ff"],
  ["w_kiyam", "Efsanevi", "minigun", "#ff6d4d"],
  ["w_golge", "Efsanevi", "katana", "#c9a6ff"],
  ["w_sifir", "Efsanevi", "laser-precision", "#ffffff"],
  ["a_karbon", "Standart", "chest-armor", "#c3ccd8"],
  ["a_faz", "Standart", "magic-shield", "#86e6ff"],
  ["a_orgu", "Standart", "kevlar-vest", "#d8c6a4"],
  ["a_bastion", "Nadir", "bordered-shield", "#b9d2ff"],
  ["a_akis", "Nadir", "cape-armor", "#7fffe0"],
  ["a_reaktif", "Nadir", "armor-vest", "#ffb86b"],
  ["a_titan", "Efsanevi", "breastplate", "#ffd86b"],
  ["a_ayna", "Efsanevi", "mirror-mirror", "#e8f6ff"],
  ["a_hayalet", "Efsanevi", "cloak", "#b3a6ff"],
  ["t_neon", "Standart", "power-ring", "#ff7fe1"],
  ["t_veri", "Standart", "microchip", "#7fffa8"],
  ["t_odak", "Standart", "prism", "#e4d2ff"],
  ["t_buz", "Nadir", "frozen-orb", "#a8f0ff"],
  ["t_ritim", "Nadir", "heart-beats", "#ff8fa8"],
  ["t_kalp", "Nadir", "glass-heart", "#ff6d8a"],
  ["t_sonsuz", "Efsanevi", "infinity", "#fff1a8"],
  ["t_atesbocegi", "Efsanevi", "flying-beetle", "#d6ff5a"],
  ["t_kara", "Efsanevi", "vortex", "#b58cff"],
];

function rays(colour) {
  let out = "";
  for (let i = 0; i < 12; ++i) {
    const a = (i * Math.PI) / 6;
    const b = a + 0.16;
    const p = (t, r) => `${(256 + r * Math.cos(t)).toFixed(1)} ${(256 + r * Math.sin(t)).toFixed(1)}`;
    out += `<path d="M${p(a, 60)} L${p(a - 0.08, 300)} L${p(b, 300)} Z"/>`;
  }
  return `<g fill="${colour}" opacity="0.16">${out}</g>`;
}

function item([id, rarityName, symbol, tint]) {
  const rarity = rarities[rarityName];
  const legendary = rarityName === "Efsanevi";
  const defs = [
    radial("back", [[0, mix(rarity.colour, rarity.deep, 0.45)], [0.7, rarity.deep], [1, mix(rarity.deep, "#000000", 0.5)]], { cy: 0.45, r: 0.62 }),
    linear("metal", [[0, "#ffffff"], [0.45, tint], [1, mix(tint, "#000000", 0.45)]], { x1: 0.15, y1: 0, x2: 0.7, y2: 1 }),
    glowFilter("glow", 10),
  ];
  const inner = mix(rarity.colour, "#ffffff", 0.4);
  const content = [
    `<rect x="4" y="4" width="504" height="504" rx="44" fill="url(#back)"/>`,
    legendary ? rays(rarity.colour) : "",
    `<ellipse cx="256" cy="430" rx="150" ry="26" fill="#000000" opacity="0.35"/>`,
    icon(symbol, { cx: 256, cy: 250, size: 330, paint: rarity.colour, extra: 'filter="url(#glow)" opacity="0.55"' }),
    icon(symbol, { cx: 256, cy: 250, size: 330, paint: "url(#metal)" }),
    `<rect x="${rarity.frame / 2 + 4}" y="${rarity.frame / 2 + 4}" width="${504 - rarity.frame}" height="${504 - rarity.frame}" rx="40" fill="none" stroke="${rarity.colour}" stroke-width="${rarity.frame}"/>`,
    rarityName !== "Standart" ? `<rect x="30" y="30" width="452" height="452" rx="26" fill="none" stroke="${inner}" stroke-width="3" opacity="0.8"/>` : "",
    legendary
      ? [[52, 52], [460, 52], [52, 460], [460, 460]]
          .map(([x, y]) => `<path d="M${x} ${y - 18} L${x + 18} ${y} L${x} ${y + 18} L${x - 18} ${y} Z" fill="${inner}" stroke="${rarity.colour}" stroke-width="3"/>`)
          .join("")
      : "",
  ];
  return { path: `Items/${id}`, width: ItemSide, height: ItemSide, svg: document(S, S, defs, content) };
}

export function itemPictures() {
  return items.map(item);
}
