// The sixteen character portraits. A class gives the family look (its backdrop motif, its build of
// shoulders and the kind of object the character holds); each character has its own head symbol,
// palette, object and the side it holds it on, so no two are alike even at a roster card's size.
import { blurFilter, document, glowFilter, icon, linear, mix, radial } from "./svg.mjs";

export const PortraitSide = 256;
const S = 512; // drawing units; the picture is rendered at PortraitSide

// Class colours as the interface has them (UiTheme::ClassColour), for the frame.
const classFrame = {
  Sniper: "#4aa8f0",
  Assassin: "#ef6fb0",
  Mage: "#a57cf5",
  Tank: "#f1c644",
  Hacker: "#55d68b",
};

// head: the game-icons head or helmet; object: what the character holds; side: +1 right, -1 left.
// sky/ground: the backdrop's gradient; light: the rim light and the object's glow; skin: the
// figure's fill from its lit top to its shaded foot.
const characters = [
  { name: "NeonRay", cls: "Sniper", head: "visored-helm", object: "crosshair", side: 1, sky: "#0e2a4a", ground: "#06101c", light: "#4fd8ff", skin: ["#d9f2ff", "#3d6a92"] },
  { name: "NullPoint", cls: "Sniper", head: "full-motorcycle-helmet", object: "target-laser", side: -1, sky: "#1d1740", ground: "#080614", light: "#8f8bff", skin: ["#e4e2ff", "#4a4680"] },
  { name: "HollowVane", cls: "Sniper", head: "astronaut-helmet", object: "radar-sweep", side: 1, sky: "#0b3238", ground: "#041214", light: "#5ef2d6", skin: ["#dcfff8", "#2e6d66"] },
  { name: "VoltEdge", cls: "Assassin", head: "ninja-head", object: "katana", side: 1, sky: "#3a0f3a", ground: "#12040f", light: "#ffe45c", skin: ["#ffe9f6", "#7a3a68"] },
  { name: "EmberFang", cls: "Assassin", head: "hood", object: "curvy-knife", side: -1, sky: "#45140c", ground: "#140503", light: "#ff7a3c", skin: ["#ffe2d2", "#7d3424"] },
  { name: "AshVector", cls: "Assassin", head: "ninja-mask", object: "plain-dagger", side: 1, sky: "#262629", ground: "#0a0a0c", light: "#ff5a8a", skin: ["#f1eef0", "#5b5458"] },
  { name: "LyraStormblade", cls: "Mage", head: "woman-elf-face", object: "floating-crystal", side: 1, sky: "#221347", ground: "#0a0618", light: "#7fd0ff", skin: ["#f0e8ff", "#57468f"] },
  { name: "FlameNova", cls: "Mage", head: "wizard-face", object: "fire-gem", side: -1, sky: "#43152a", ground: "#14050c", light: "#ffab3d", skin: ["#fff0e0", "#85435a"] },
  { name: "GlacierMind", cls: "Mage", head: "warlock-hood", object: "crystal-growth", side: 1, sky: "#103246", ground: "#040f16", light: "#9fe8ff", skin: ["#eefaff", "#3f6c85"] },
  { name: "PrismEcho", cls: "Mage", head: "alien-stare", object: "prism", side: -1, sky: "#2b1040", ground: "#0c0414", light: "#ff8cf0", skin: ["#fdeaff", "#6c3d86"] },
  { name: "IronBulk", cls: "Tank", head: "heavy-helm", object: "energy-shield", side: -1, sky: "#3a2a0c", ground: "#120c03", light: "#ffc94a", skin: ["#fff4d8", "#7d6431"] },
  { name: "BastionCore", cls: "Tank", head: "black-knight-helm", object: "bordered-shield", side: 1, sky: "#1b2b3c", ground: "#070c12", light: "#ffd36b", skin: ["#eef3f8", "#55677a"] },
  { name: "SableRook", cls: "Tank", head: "spartan-helmet", object: "checked-shield", side: -1, sky: "#2c1616", ground: "#0e0606", light: "#ff8b5c", skin: ["#f6e6e0", "#6c4a44"] },
  { name: "MagnetOrder", cls: "Tank", head: "robot-helmet", object: "magnet", side: 1, sky: "#2a2f0e", ground: "#0c0e03", light: "#d7ff5a", skin: ["#f6ffe0", "#5d6a34"] },
  { name: "ByteHex", cls: "Hacker", head: "cyborg-face", object: "microchip", side: 1, sky: "#0c3322", ground: "#03110b", light: "#5cff9d", skin: ["#e6fff0", "#2f6e4d"] },
  { name: "CipherWraith", cls: "Hacker", head: "android-mask", object: "circuitry", side: -1, sky: "#14213a", ground: "#050a14", light: "#52ffe0", skin: ["#e2f6ff", "#3b5a7e"] },
];

// Shoulders by class, as a path on the 512 box: the build says the class before the head does.
function shoulders(cls, side) {
  switch (cls) {
    case "Tank": // wide, square, with pauldrons
      return "M40 512 L52 388 Q60 336 128 326 L196 318 L316 318 L384 326 Q452 336 460 388 L472 512 Z";
    case "Assassin": { // narrow and leaning toward the blade
      const lean = 18 * side;
      return `M${120 + lean} 512 L${150 + lean} 392 Q${176 + lean} 350 ${222 + lean} 342 L${290 + lean} 342 Q${336 + lean} 350 ${362 + lean} 392 L${392 + lean} 512 Z`;
    }
    case "Mage": // a robe that flows out at the foot
      return "M70 512 Q118 430 150 380 Q178 340 226 336 L286 336 Q334 340 362 380 Q394 430 442 512 Z";
    case "Hacker": // angular plates
      return "M84 512 L104 410 L168 350 L220 338 L292 338 L344 350 L408 410 L428 512 Z";
    default: // Sniper: a lean build with a strap across
      return "M92 512 L110 398 Q130 350 196 340 L316 340 Q382 350 402 398 L420 512 Z";
  }
}

// The class's backdrop motif behind the figure, in the character's light.
function backdrop(c) {
  const light = c.light;
  switch (c.cls) {
    case "Sniper": { // the scope's rings and a long firing line across the picture
      const tilt = -18 * c.side;
      return (
        `<g opacity="0.55" stroke="${light}" fill="none">` +
        `<circle cx="256" cy="212" r="170" stroke-width="3"/><circle cx="256" cy="212" r="120" stroke-width="1.5" stroke-dasharray="6 10"/>` +
        `<path d="M256 20 V110 M256 314 V400 M64 212 H150 M362 212 H448" stroke-width="3"/></g>` +
        `<g transform="rotate(${tilt} 256 256)" opacity="0.8"><rect x="-40" y="252" width="600" height="5" fill="${light}"/>` +
        `<rect x="-40" y="246" width="600" height="17" fill="${light}" opacity="0.18"/></g>`
      );
    }
    case "Assassin": { // slashes through the air
      const k = c.side;
      const slash = (x, w, o) =>
        `<path d="M${x} 0 L${x + w} 0 L${x + w - 260 * k} 512 L${x - 260 * k} 512 Z" fill="${light}" opacity="${o}"/>`;
      return slash(k > 0 ? 330 : 150, 26, 0.22) + slash(k > 0 ? 380 : 110, 10, 0.35) + slash(k > 0 ? 240 : 250, 6, 0.18);
    }
    case "Mage": // a halo and sparks
      return (
        `<circle cx="256" cy="190" r="150" fill="none" stroke="${light}" stroke-width="10" opacity="0.55" filter="url(#soft)"/>` +
        `<circle cx="256" cy="190" r="150" fill="none" stroke="${mix(light, "#ffffff", 0.5)}" stroke-width="3" opacity="0.9"/>` +
        [[96, 110, 10], [420, 150, 8], [380, 64, 6], [130, 300, 7], [446, 300, 5]]
          .map(([x, y, r]) => `<path d="M${x} ${y - r * 2} L${x + r / 2} ${y} L${x} ${y + r * 2} L${x - r / 2} ${y} Z" fill="${light}" opacity="0.8"/>`)
          .join("")
      );
    case "Tank": { // heavy hexagonal plating
      let plates = "";
      for (let row = 0; row < 6; ++row) {
        for (let col = 0; col < 6; ++col) {
          const x = col * 96 + (row % 2) * 48 + 8, y = row * 84 + 30;
          plates += `<path d="M${x} ${y - 48} L${x + 42} ${y - 24} L${x + 42} ${y + 24} L${x} ${y + 48} L${x - 42} ${y + 24} L${x - 42} ${y - 24} Z"/>`;
        }
      }
      return `<g fill="none" stroke="${light}" stroke-width="3" opacity="0.22">${plates}</g>`;
    }
    default: // Hacker: the circuit board itself
      return icon("circuitry", { cx: 256, cy: 230, size: 520, paint: light, extra: 'opacity="0.2"', flip: c.side < 0 });
  }
}

// What the character holds, placed by class: a sniper's aid at the shoulder, a blade across the
// body, a mage's crystal floating high, a tank's shield low and large, a hacker's device at the side.
function held(c) {
  const x = (offset) => 256 + offset * c.side;
  const placing = {
    Sniper: { cx: x(150), cy: 392, size: 150, rotate: 0 },
    Assassin: { cx: x(120), cy: 360, size: 230, rotate: c.side > 0 ? 20 : -20 },
    Mage: { cx: x(158), cy: 118, size: 140, rotate: 0 },
    Tank: { cx: x(136), cy: 398, size: 210, rotate: 0 },
    Hacker: { cx: x(156), cy: 400, size: 150, rotate: 0 },
  }[c.cls];
  return (
    icon(c.object, { ...placing, paint: c.light, flip: c.side < 0, extra: 'filter="url(#glow)" opacity="0.95"' }) +
    icon(c.object, { ...placing, paint: "#ffffff", flip: c.side < 0, extra: 'opacity="0.35"' })
  );
}

function portrait(c) {
  const frame = classFrame[c.cls];
  const headSize = c.cls === "Tank" ? 300 : c.cls === "Assassin" ? 262 : 280;
  const head = { cx: 256, cy: c.cls === "Tank" ? 200 : 196, size: headSize };
  const rim = { ...head, cx: head.cx + 7, cy: head.cy - 5 };
  const defs = [
    linear("sky", [[0, c.sky], [1, c.ground]]),
    radial("aura", [[0, c.light, 0.55], [0.6, c.light, 0.12], [1, c.light, 0]], { cx: 0.5, cy: 0.4, r: 0.5 }),
    linear("skin", [[0, c.skin[0]], [1, c.skin[1]]], { x1: 0.1, y1: 0, x2: 0.6, y2: 1 }),
    linear("body", [[0, mix(c.skin[1], c.sky, 0.2)], [1, mix(c.ground, "#000000", 0.3)]]),
    linear("shade", [[0, "#000000", 0], [0.72, "#000000", 0], [1, "#000000", 0.55]]),
    glowFilter("glow", 7),
    blurFilter("soft", 6),
    blurFilter("rimBlur", 3),
  ];
  const body = shoulders(c.cls, c.side);
  const content = [
    `<rect width="${S}" height="${S}" fill="url(#sky)"/>`,
    `<rect width="${S}" height="${S}" fill="url(#aura)"/>`,
    backdrop(c),
    // Rim light: the figure once in the light, nudged up and right, under the lit figure.
    `<g filter="url(#rimBlur)"><path d="${body}" fill="${c.light}" transform="translate(6 -4)"/>${icon(c.head, { ...rim, paint: c.light })}</g>`,
    `<path d="${body}" fill="url(#body)"/>`,
    `<path d="${body}" fill="none" stroke="${c.light}" stroke-width="3" opacity="0.6"/>`,
    icon(c.head, { ...head, paint: "url(#skin)" }),
    held(c),
    `<rect width="${S}" height="${S}" fill="url(#shade)"/>`,
    // The frame: the class colour, with a brighter inner line and corner marks.
    `<rect x="8" y="8" width="496" height="496" rx="26" fill="none" stroke="${frame}" stroke-width="14"/>`,
    `<rect x="20" y="20" width="472" height="472" rx="18" fill="none" stroke="${mix(frame, "#ffffff", 0.45)}" stroke-width="2" opacity="0.7"/>`,
    ...[[0, 0], [1, 0], [0, 1], [1, 1]].map(([i, j]) => {
      const cx = i ? 486 : 26, cy = j ? 486 : 26, dx = i ? -1 : 1, dy = j ? -1 : 1;
      return `<path d="M${cx} ${cy + 40 * dy} V${cy} H${cx + 40 * dx}" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.85"/>`;
    }),
  ];
  return { path: `Portraits/${c.name}`, width: PortraitSide, height: PortraitSide, svg: document(S, S, defs, content) };
}

export function portraits() {
  return characters.map(portrait);
}
