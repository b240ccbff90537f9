// Writes blurhash_reference.json: pictures encoded with the npm package
// `blurhash` and decoded by it to 16 x 16, for the C++ decoder to match.
// Run: npm install blurhash@2 && node blurhash_reference.js
const { encode, decode } = require("blurhash");
const fs = require("fs");

function picture(w, h, f) {
  const pixels = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const [r, g, b] = f(x / w, y / h);
      const i = (y * w + x) * 4;
      pixels[i] = r; pixels[i + 1] = g; pixels[i + 2] = b; pixels[i + 3] = 255;
    }
  }
  return pixels;
}

const sources = [
  { components: [4, 3], f: (u, v) => [255 * u, 120, 255 * v] },
  { components: [5, 4], f: (u, v) => [200 * Math.abs(Math.sin(6 * u)), 255 * v * v, 90 + 100 * u * v] },
  { components: [3, 7], f: (u, v) => ((u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.08 ? [250, 240, 200] : [20, 60, 110]) },
];
const out = sources.map(({ components, f }) => {
  const hash = encode(picture(48, 40, f), 48, 40, components[0], components[1]);
  return { hash, width: 16, height: 16, pixels: Array.from(decode(hash, 16, 16)) };
});
fs.writeFileSync(__dirname + "/blurhash_reference.json", JSON.stringify(out) + "\n");
