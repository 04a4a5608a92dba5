// Small helpers that write SVG fragments: the game-icons symbols placed, tinted or gradient-filled,
// and the gradients and filters the pictures share.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const gameIcons = require("@iconify-json/game-icons/icons.json");
const IconBox = 512; // every game-icons symbol is drawn on a 512 x 512 box

// The body of one symbol; an unknown name is a mistake in the catalog below, not a missing picture.
function body(name) {
  const icon = gameIcons.icons[name];
  if (!icon) throw new Error(`no game-icons symbol named ${name}`);
  return icon.body;
}

// A symbol centred on (cx, cy), `size` across, painted with `paint` (a colour or "url(#id)").
// `rotate` turns it about its centre, `flip` mirrors it left to right.
export function icon(name, { cx, cy, size, paint = "#fff", rotate = 0, flip = false, extra = "" }) {
  const scale = size / IconBox;
  const mirror = flip ? ` translate(${IconBox} 0) scale(-1 1)` : "";
  const painted = body(name).replace(/fill="currentColor"/g, `fill="${paint}"`);
  return (
    `<g ${extra} transform="translate(${cx} ${cy}) rotate(${rotate}) scale(${scale}) ` +
    `translate(${-IconBox / 2} ${-IconBox / 2})${mirror}">${painted}</g>`
  );
}

export function linear(id, stops, { x1 = 0, y1 = 0, x2 = 0, y2 = 1 } = {}) {
  const parts = stops.map(([offset, colour, opacity = 1]) => `<stop offset="${offset}" stop-color="${colour}" stop-opacity="${opacity}"/>`);
  return `<linearGradient id="${id}" x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}">${parts.join("")}</linearGradient>`;
}

export function radial(id, stops, { cx = 0.5, cy = 0.5, r = 0.5 } = {}) {
  const parts = stops.map(([offset, colour, opacity = 1]) => `<stop offset="${offset}" stop-color="${colour}" stop-opacity="${opacity}"/>`);
  return `<radialGradient id="${id}" cx="${cx}" cy="${cy}" r="${r}">${parts.join("")}</radialGradient>`;
}

// A soft glow: the source blurred by `blur` and laid under itself.
export function glowFilter(id, blur) {
  return (
    `<filter id="${id}" x="-50%" y="-50%" width="200%" height="200%">` +
    `<feGaussianBlur in="SourceGraphic" stdDeviation="${blur}" result="b"/>` +
    `<feMerge><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter>`
  );
}

export function blurFilter(id, blur) {
  return `<filter id="${id}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="${blur}"/></filter>`;
}

export function document(width, height, defs, content) {
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    `<defs>${defs.join("")}</defs>${content.join("")}</svg>`
  );
}

// #rrggbb mixed with #rrggbb; t = 0 gives a, 1 gives b.
export function mix(a, b, t) {
  const channel = (hex, i) => parseInt(hex.slice(1 + 2 * i, 3 + 2 * i), 16);
  const out = [0, 1, 2].map((i) => Math.round(channel(a, i) * (1 - t) + channel(b, i) * t));
  return "#" + out.map((v) => v.toString(16).padStart(2, "0")).join("");
}

// A small deterministic random sequence (a linear congruential generator), so scattered details
// land in the same places on every run.
export function sequence(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}
