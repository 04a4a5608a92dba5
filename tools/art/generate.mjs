// Composes the game's packaged pictures from the game-icons symbols (CC BY 3.0) and writes them as
// PNG under assets/, at the paths the game looks them up. Every picture is an SVG document built
// here, rasterised by librsvg's rsvg-convert and reduced to a 256-colour palette by pngquant, so the
// same inputs give the same bytes.
//
//   node generate.mjs            writes the pictures into ../../assets
//   node generate.mjs --out DIR  writes them into DIR
//   node generate.mjs --check    builds them in a scratch folder and compares them with assets/,
//                                byte for byte; exits 1 on any difference, missing or extra file
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { pictures } from "./pictures.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const committed = path.resolve(here, "../../assets");
// Only what this generator makes is compared; CREDITS.md and any other hand-written file stay out.
const generatedFolders = ["Portraits", "Items", "Icons", "Textures", "Backgrounds", "Brand", "Effects"];

function parseArguments(argv) {
  const options = { out: committed, check: false };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--check") {
      options.check = true;
    } else if (argv[i] === "--out" && i + 1 < argv.length) {
      options.out = path.resolve(argv[++i]);
    } else {
      console.error("usage: node generate.mjs [--out DIR | --check]");
      process.exit(2);
    }
  }
  return options;
}

// SVG text to palette PNG bytes. pngquant's default dithering is deterministic; --strip leaves out
// the time and software chunks.
function render(picture) {
  const rgba = execFileSync("rsvg-convert", ["--format=png", `--width=${picture.width}`, `--height=${picture.height}`], {
    input: picture.svg,
    maxBuffer: 64 << 20,
  });
  return execFileSync("pngquant", ["--speed", "3", "--strip", "256", "-"], { input: rgba, maxBuffer: 64 << 20 });
}

function writeAll(out) {
  let bytes = 0;
  for (const picture of pictures()) {
    const file = path.join(out, picture.path + ".png");
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const png = render(picture);
    fs.writeFileSync(file, png);
    bytes += png.length;
  }
  return bytes;
}

function listFiles(root) {
  const files = [];
  for (const folder of generatedFolders) {
    const dir = path.join(root, folder);
    if (!fs.existsSync(dir)) continue;
    for (const entry of fs.readdirSync(dir, { recursive: true })) {
      const full = path.join(dir, entry);
      if (fs.statSync(full).isFile()) files.push(path.relative(root, full));
    }
  }
  return files.sort();
}

function check() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-art-"));
  try {
    writeAll(scratch);
    const made = listFiles(scratch);
    const present = new Set(listFiles(committed));
    const problems = [];
    for (const file of made) {
      if (!present.has(file)) {
        problems.push(`missing from assets/: ${file}`);
      } else if (!fs.readFileSync(path.join(scratch, file)).equals(fs.readFileSync(path.join(committed, file)))) {
        problems.push(`differs from what the generator makes: ${file}`);
      }
      present.delete(file);
    }
    for (const file of present) problems.push(`not made by the generator: ${file}`);
    for (const problem of problems) console.error(`art: ${problem}`);
    console.log(problems.length === 0 ? `art: ${made.length} pictures match` : `art: ${problems.length} problems`);
    return problems.length === 0;
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

const options = parseArguments(process.argv.slice(2));
if (options.check) {
  process.exit(check() ? 0 : 1);
}
const bytes = writeAll(options.out);
console.log(`art: wrote ${pictures().length} pictures, ${(bytes / 1024).toFixed(0)} KiB, into ${options.out}`);
