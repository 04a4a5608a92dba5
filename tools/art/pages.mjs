// The pages' pictures: the splash's and the title page's backgrounds, the game's logo and the
// studio's mark. The backgrounds are soft (glows, haze, far lines) so that a small picture stretched
// over a large window still looks right, and dark enough that the form in front stays readable.
import { blurFilter, document, glowFilter, icon, linear, radial, sequence } from "./svg.mjs";

const W = 960, H = 540; // backgrounds: 16:9, the screens cover the window with them
// Rendered smaller than drawn: the pictures are soft, and every texel stays in the atlas for the
// whole run (see docs/art.md, Budgets).
const BackgroundWidth = 640, BackgroundHeight = 360;
const accent = "#4598ee", gem = "#56c9ea", violet = "#a57cf5";

// A perspective grid on the ground, running to the horizon at `horizon`.
function groundGrid(horizon, colour, opacity) {
  let lines = "";
  for (let i = -16; i <= 16; ++i) lines += `<path d="M${W / 2} ${horizon} L${W / 2 + i * 120} ${H}"/>`;
  for (let k = 1; k <= 9; ++k) {
    const y = horizon + (H - horizon) * Math.pow(k / 9, 2.2);
    lines += `<path d="M0 ${y.toFixed(1)} H${W}"/>`;
  }
  return `<g stroke="${colour}" stroke-width="1.2" opacity="${opacity}" fill="none">${lines}</g>`;
}

// A city's skyline against the glow: towers of random widths, windows lit here and there.
function skyline(seed, base, colour, windows) {
  const next = sequence(seed);
  let towers = "", lights = "";
  for (let x = -10; x < W; ) {
    const w = 26 + next() * 54, h = 40 + next() * 150;
    towers += `<rect x="${x.toFixed(1)}" y="${(base - h).toFixed(1)}" width="${w.toFixed(1)}" height="${(h + 2).toFixed(1)}"/>`;
    for (let wy = base - h + 8; wy < base - 6; wy += 12) {
      for (let wx = x + 5; wx < x + w - 6; wx += 10) {
        if (next() < 0.12) lights += `<rect x="${wx.toFixed(1)}" y="${wy.toFixed(1)}" width="4" height="5"/>`;
      }
    }
    x += w + 2 + next() * 10;
  }
  return `<g fill="${colour}">${towers}</g><g fill="${windows}" opacity="0.55">${lights}</g>`;
}

function login() {
  const horizon = 330;
  const defs = [
    linear("sky", [[0, "#04070d"], [0.55, "#0c1a30"], [0.62, "#15254a"], [1, "#05080e"]]),
    radial("sun", [[0, accent, 0.55], [0.5, violet, 0.18], [1, violet, 0]], { cx: 0.62, cy: 0.6, r: 0.45 }),
    blurFilter("haze", 2),
    blurFilter("far", 1.2),
  ];
  const content = [
    `<rect width="${W}" height="${H}" fill="url(#sky)"/>`,
    `<rect width="${W}" height="${H}" fill="url(#sun)"/>`,
    `<g filter="url(#far)" opacity="0.55">${skyline(5, horizon, "#0f1d36", gem)}</g>`,
    `<g filter="url(#haze)">${skyline(9, horizon + 6, "#070c16", accent)}</g>`,
    `<rect y="${horizon}" width="${W}" height="${H - horizon}" fill="#04060b" opacity="0.85"/>`,
    `<g filter="url(#far)">${groundGrid(horizon, accent, 0.4)}</g>`,
    `<rect y="${horizon - 2}" width="${W}" height="3" fill="${gem}" opacity="0.6" filter="url(#haze)"/>`,
  ];
  return { path: "Backgrounds/login", width: BackgroundWidth, height: BackgroundHeight, svg: document(W, H, defs, content) };
}

function splash() {
  const defs = [
    radial("core", [[0, accent, 0.6], [0.35, "#1b3a6a", 0.5], [1, "#05070c", 1]], { cx: 0.5, cy: 0.45, r: 0.75 }),
    blurFilter("soft", 3),
  ];
  let hexes = "";
  for (let row = 0; row < 9; ++row) {
    for (let col = 0; col < 17; ++col) {
      const x = col * 64 + (row % 2) * 32, y = row * 56 + 8;
      hexes += `<path d="M${x} ${y - 30} L${x + 26} ${y - 15} L${x + 26} ${y + 15} L${x} ${y + 30} L${x - 26} ${y + 15} L${x - 26} ${y - 15} Z"/>`;
    }
  }
  const content = [
    `<rect width="${W}" height="${H}" fill="#05070c"/>`,
    `<rect width="${W}" height="${H}" fill="url(#core)"/>`,
    `<g fill="none" stroke="${gem}" stroke-width="1.2" opacity="0.16">${hexes}</g>`,
    `<g filter="url(#soft)" fill="none" stroke="${gem}" opacity="0.5">` +
      `<circle cx="${W / 2}" cy="${H * 0.45}" r="150" stroke-width="3"/><circle cx="${W / 2}" cy="${H * 0.45}" r="210" stroke-width="1.5" stroke-dasharray="14 18"/></g>`,
  ];
  return { path: "Backgrounds/splash", width: BackgroundWidth, height: BackgroundHeight, svg: document(W, H, defs, content) };
}

// The logo: an emblem (a hexagon shell around the reactor's atom) over the name in wide capitals.
function logo() {
  const w = 768, h = 320;
  const defs = [
    linear("ink", [[0, "#ffffff"], [0.55, "#cfe6ff"], [1, accent]]),
    linear("shell", [[0, gem], [1, violet]], { x1: 0, y1: 0, x2: 1, y2: 1 }),
    glowFilter("glow", 6),
  ];
  const hex = (r) =>
    [0, 1, 2, 3, 4, 5].map((i) => {
      const a = Math.PI / 6 + (i * Math.PI) / 3;
      return `${(384 + r * Math.cos(a)).toFixed(1)} ${(88 + r * Math.sin(a)).toFixed(1)}`;
    });
  const content = [
    `<path d="M${hex(78).join(" L")} Z" fill="#0b1524" stroke="url(#shell)" stroke-width="8" filter="url(#glow)"/>`,
    icon("atom", { cx: 384, cy: 88, size: 120, paint: "url(#ink)" }),
    `<text x="${w / 2}" y="262" text-anchor="middle" font-family="Inter" font-weight="800" font-size="104" letter-spacing="14" fill="url(#ink)" filter="url(#glow)">QUORVANE</text>`,
    `<rect x="164" y="288" width="440" height="4" rx="2" fill="url(#shell)"/>`,
  ];
  return { path: "Brand/game-logo", width: 576, height: 240, svg: document(w, h, defs, content) };
}

// The studio's mark: two pieces on a board's point, white, since the pages tint it.
function studioMark() {
  const w = 200, h = 148;
  const content = [
    `<rect x="6" y="6" width="188" height="136" rx="24" fill="none" stroke="#ffffff" stroke-width="10"/>`,
    `<path d="M40 34 L70 34 L55 112 Z M130 34 L160 34 L145 112 Z" fill="#ffffff" opacity="0.55"/>`,
    `<circle cx="100" cy="56" r="20" fill="#ffffff"/><circle cx="100" cy="98" r="20" fill="none" stroke="#ffffff" stroke-width="8"/>`,
  ];
  return { path: "Brand/tavlo-mark", width: w, height: h, svg: document(w, h, [], content) };
}

export function pagePictures() {
  return [login(), splash(), logo(), studioMark()];
}
