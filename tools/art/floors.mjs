// The arena floors ("Textures/" + the floor an arena's style names, battle_scene/ArenaStyle.cpp).
// The battle repeats a floor once per tile and multiplies it by the arena's ground colour, so each
// is light and nearly neutral, seamless at its edges, with its detail in darker lines.
import { document, sequence } from "./svg.mjs";

export const FloorSide = 256;
const S = 256;

// Seamless noise: feTurbulence with stitched tiles, brought into a light grey band.
function noise(id, frequency, seed, low, high, octaves = 3) {
  const slope = high - low;
  return (
    `<filter id="${id}" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">` +
    `<feTurbulence type="fractalNoise" baseFrequency="${frequency}" numOctaves="${octaves}" seed="${seed}" stitchTiles="stitch"/>` +
    `<feColorMatrix type="saturate" values="0"/>` +
    `<feComponentTransfer><feFuncR type="linear" slope="${slope}" intercept="${low}"/><feFuncG type="linear" slope="${slope}" intercept="${low}"/>` +
    `<feFuncB type="linear" slope="${slope}" intercept="${low}"/><feFuncA type="linear" slope="0" intercept="1"/></feComponentTransfer></filter>`
  );
}

// A plate's bevel: light along the top and left edges, dark along the bottom and right.
function bevel(x, y, w, h, width = 3) {
  return (
    `<path d="M${x} ${y + h} V${y} H${x + w}" fill="none" stroke="#ffffff" stroke-width="${width}" opacity="0.5"/>` +
    `<path d="M${x} ${y + h} H${x + w} V${y}" fill="none" stroke="#000000" stroke-width="${width}" opacity="0.35"/>`
  );
}

// Lines that leave one edge come back in at the opposite one, so the tile repeats without seams.
function wrapped(shape) {
  return [-S, 0, S].flatMap((dx) => [-S, 0, S].map((dy) => `<g transform="translate(${dx} ${dy})">${shape}</g>`)).join("");
}

const floors = {
  // The open field: brushed metal plates with rivets.
  floor: () => ({
    defs: [noise("n", "0.9 0.04", 3, 0.78, 1.0, 2)],
    content: [
      `<rect width="${S}" height="${S}" filter="url(#n)"/>`,
      bevel(2, 2, 252, 252, 4),
      ...[[16, 16], [240, 16], [16, 240], [240, 240]].map(([x, y]) => `<circle cx="${x}" cy="${y}" r="5" fill="#000000" opacity="0.3"/><circle cx="${x - 1}" cy="${y - 1}" r="3" fill="#ffffff" opacity="0.6"/>`),
    ],
  }),
  // Concrete: speckled, with a crack and the formwork's joint.
  floor_beton: () => {
    const next = sequence(11);
    let specks = "";
    for (let i = 0; i < 60; ++i) {
      specks += `<circle cx="${(next() * S).toFixed(1)}" cy="${(next() * S).toFixed(1)}" r="${(0.6 + next() * 1.6).toFixed(2)}" fill="#000000" opacity="${(0.15 + next() * 0.25).toFixed(2)}"/>`;
    }
    return {
      defs: [noise("n", "0.06", 7, 0.7, 1.0, 4)],
      content: [
        `<rect width="${S}" height="${S}" filter="url(#n)"/>`,
        wrapped(specks),
        `<path d="M40 0 L58 46 L50 92 L82 140 L76 190 L104 256" fill="none" stroke="#000000" stroke-width="2" opacity="0.35"/>`,
        bevel(1, 1, 254, 254, 2),
      ],
    };
  },
  // Circuit board: traces with pads, in a grid so they join from tile to tile.
  floor_devre: () => {
    const traces = [
      "M0 64 H80 L112 96 H256",
      "M0 192 H48 L80 160 H176 L208 192 H256",
      "M128 0 V40 L160 72 V120",
      "M64 256 V216 L96 184",
      "M224 0 V48 L192 80",
    ];
    const pads = [[160, 120], [96, 184], [192, 80], [112, 96], [176, 160]];
    return {
      defs: [noise("n", "0.02", 5, 0.86, 1.0, 2)],
      content: [
        `<rect width="${S}" height="${S}" filter="url(#n)"/>`,
        `<g fill="none" stroke="#000000" stroke-width="5" opacity="0.32" stroke-linejoin="round">${traces.map((d) => `<path d="${d}"/>`).join("")}</g>`,
        `<g fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.55">${traces.map((d) => `<path d="${d}"/>`).join("")}</g>`,
        ...pads.map(([x, y]) => `<circle cx="${x}" cy="${y}" r="7" fill="none" stroke="#000000" stroke-width="4" opacity="0.4"/>`),
        bevel(1, 1, 254, 254, 2),
      ],
    };
  },
  // Rusted plate: blotches eating into the metal, bolts at the seams.
  floor_pas: () => ({
    defs: [noise("n", "0.035", 19, 0.55, 1.05, 5)],
    content: [
      `<rect width="${S}" height="${S}" filter="url(#n)"/>`,
      `<rect width="${S}" height="${S}" fill="#b0643c" opacity="0.16"/>`,
      bevel(3, 3, 250, 250, 5),
      ...[[128, 10], [128, 246], [10, 128], [246, 128]].map(([x, y]) => `<circle cx="${x}" cy="${y}" r="5" fill="#000000" opacity="0.35"/>`),
    ],
  }),
  // Ice: pale, with fracture lines that run across the tile's edges.
  floor_buz: () => ({
    defs: [noise("n", "0.025", 23, 0.82, 1.0, 3)],
    content: [
      `<rect width="${S}" height="${S}" filter="url(#n)"/>`,
      `<rect width="${S}" height="${S}" fill="#bfe6ff" opacity="0.18"/>`,
      wrapped(
        `<g fill="none" stroke-linecap="round"><path d="M0 40 L70 70 L120 60 L190 110 L256 40" stroke="#ffffff" stroke-width="2.5" opacity="0.8"/>` +
          `<path d="M70 70 L90 160 L60 256" stroke="#33506a" stroke-width="1.5" opacity="0.45"/>` +
          `<path d="M190 110 L210 190 L170 256" stroke="#33506a" stroke-width="1.5" opacity="0.4"/></g>`,
      ),
    ],
  }),
};

export function floorPictures() {
  return Object.entries(floors).map(([name, make]) => {
    const { defs, content } = make();
    return { path: `Textures/${name}`, width: FloorSide, height: FloorSide, svg: document(S, S, defs, content) };
  });
}
