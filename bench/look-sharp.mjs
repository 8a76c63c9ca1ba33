// sharp's copies for look.sh: each line of standard input is
// "PICTURE WIDTH HEIGHT OUT"; the picture is turned upright, cut at the top
// left and resized to WIDTH x HEIGHT with sharp's defaults (Lanczos3,
// shrink-on-load), and encoded as JPEG at the quality given as the first
// argument with mozjpeg's settings. Prints the bytes of all the copies.
//   node bench/look-sharp.mjs QUALITY < list   (with NODE_PATH holding sharp)
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(import.meta.url);
const sharp = require('sharp');
sharp.concurrency(1);
const quality = Number(process.argv[2]);
let total = 0;
for (const line of readFileSync(0, 'utf8').split('\n')) {
  if (!line.trim()) continue;
  const [picture, width, height, out] = line.split(' ');
  const info = await sharp(picture, { failOn: 'none' })
    .rotate()
    .resize(Number(width), Number(height), { fit: 'cover', position: 'left top' })
    .jpeg({ quality, mozjpeg: true })
    .toFile(out);
  total += info.size;
}
console.log(total);
