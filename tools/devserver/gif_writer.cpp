/*
 * Builds a looping animation in memory. The frames are brought to one size and a 32-bit format, a
 * single 256-colour palette is drawn from them together, and each frame is then turned into
 * palette indexes and LZW-packed straight into the output. All frames share the palette and the
 * cache of nearest indexes, so the palette must be final before the first frame is indexed, while
 * the dictionary and bit writer start afresh for each frame.
 */
#include "devserver/gif_writer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace quorvel::devserver {

namespace {

// One palette for all frames: their own colours when there are at most 256,
// else 256 made by median cut (the box of colours with the widest channel
// is split at its median, weighted by use, until there are 256 boxes; each
// gives its mean).
QList<QRgb> paletteOf(const QList<QImage>& frames) {
  // Rows are read as 32-bit pixels, so the frames must already be in such a format. The alpha byte
  // is forced to opaque so that the same colour counts once.
  QHash<QRgb, qint64> counts;
  for (const QImage& frame : frames) {
    for (int y = 0; y < frame.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < frame.width(); ++x) ++counts[row[x] | 0xFF000000u];
    }
  }
  struct Use {
    QRgb colour;
    qint64 count;
  };
  std::vector<Use> uses;
  uses.reserve(counts.size());
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) uses.push_back({it.key(), it.value()});
  // Hash order can differ between runs; sorting makes the palette the same for the same frames.
  std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.colour < b.colour; });
  QList<QRgb> colours;
  if (uses.size() <= 256) {
    for (const Use& use : uses) colours.append(use.colour);
  } else {
    auto channel = [](QRgb colour, int c) { return c == 0 ? qRed(colour) : c == 1 ? qGreen(colour) : qBlue(colour); };
    struct Box {
      size_t begin, end;
      int widest, range;
    };
    // Finds the channel with the largest spread in a non-empty range of colours; the range starts
    // at -1 so that even a single colour, with spread 0, sets it.
    auto measure = [&](size_t begin, size_t end) {
      Box box{begin, end, 0, -1};
      for (int c = 0; c < 3; ++c) {
        int low = 255, high = 0;
        for (size_t i = begin; i < end; ++i) {
          low = std::min(low, channel(uses[i].colour, c));
          high = std::max(high, channel(uses[i].colour, c));
        }
        if (high - low > box.range) {
          box.range = high - low;
          box.widest = c;
        }
      }
      return box;
    };
    std::vector<Box> boxes{measure(0, uses.size())};
    while (boxes.size() < 256) {
      // Boxes of one colour rank as -1, below any box that can still be split.
      auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return (a.end - a.begin > 1 ? a.range : -1) < (b.end - b.begin > 1 ? b.range : -1);
      });
      if (widest->end - widest->begin < 2) break;
      // A copy, because the slot is overwritten with the lower half while the old end is still
      // needed for the upper one.
      const Box box = *widest;
      std::sort(uses.begin() + qsizetype(box.begin), uses.begin() + qsizetype(box.end),
                [&](const Use& a, const Use& b) { return channel(a.colour, box.widest) < channel(b.colour, box.widest); });
      qint64 total = 0;
      for (size_t i = box.begin; i < box.end; ++i) total += uses[i].count;
      // Both halves keep at least one colour. With use counts 1, 1 and 6 the total is 8; the walk
      // passes the first two and stops at the last colour, giving 1+1 and 6.
      size_t middle = box.begin + 1;
      for (qint64 seen = uses[box.begin].count; middle < box.end - 1 && seen * 2 < total; ++middle) seen += uses[middle].count;
      *widest = measure(box.begin, middle);
      boxes.push_back(measure(middle, box.end));
    }
    for (const Box& box : boxes) {
      // Weighted by pixel count, so a common colour pulls the mean towards itself; n is at least 1
      // because no box is empty.
      qint64 r = 0, g = 0, b = 0, n = 0;
      for (size_t i = box.begin; i < box.end; ++i) {
        r += qRed(uses[i].colour) * uses[i].count;
        g += qGreen(uses[i].colour) * uses[i].count;
        b += qBlue(uses[i].colour) * uses[i].count;
        n += uses[i].count;
      }
      colours.append(qRgb(int(r / n), int(g / n), int(b / n)));
    }
  }
  while (colours.size() < 256) colours.append(qRgb(0, 0, 0));
  // Short palettes are padded with black, as the file header declares a table of 256. An index
  // therefore fits one byte.
  return colours;
}

// The palette index of every pixel (nearest colour, remembered per colour).
QImage indexed(const QImage& frame, const QList<QRgb>& colours, QHash<QRgb, uchar>& nearest) {
  // The cache belongs to one palette and must not be reused with another. No colour table is set
  // on the result; its bytes serve just as indexes for the compressor.
  QImage out(frame.size(), QImage::Format_Indexed8);
  for (int y = 0; y < frame.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    uchar* target = out.scanLine(y);
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb colour = row[x] | 0xFF000000u;
      auto found = nearest.constFind(colour);
      if (found == nearest.constEnd()) {
        int best = 0;
        int bestDistance = INT_MAX;
        // The search ends early on an exact match. On equal distances the lowest index wins, so
        // padding never displaces a real black entry.
        for (int i = 0; i < colours.size() && bestDistance > 0; ++i) {
          const int dr = qRed(colour) - qRed(colours.at(i));
          const int dg = qGreen(colour) - qGreen(colours.at(i));
          const int db = qBlue(colour) - qBlue(colours.at(i));
          const int distance = dr * dr + dg * dg + db * db;
          if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
          }
        }
        found = nearest.insert(colour, uchar(best));
      }
      target[x] = found.value();
    }
  }
  return out;
}

// Low byte first, as GIF wants: 300 (0x012C) becomes 2C 01.
void put16(QByteArray& out, int value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

// Codes of varying width, least significant bit first, cut into sub-blocks
// of at most 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(QByteArray& out) : out_(out) {}
  void write(int code, int width) {
    // At most 7 bits are left over from earlier calls and codes have up to 12, so 32 bits are
    // enough. Writing 256 and then 5, both 9 bits wide, gives byte 00 with a 1 left over, then
    // byte 0B with two bits left.
    bits_ |= quint32(code) << used_;
    used_ += width;
    while (used_ >= 8) {
      pushByte(char(bits_ & 0xFF));
      bits_ >>= 8;
      used_ -= 8;
    }
  }
  // Pads the last byte with zero bits and must be called once after the last code, or the tail
  // stays in the buffer.
  void finish() {
    if (used_ > 0) pushByte(char(bits_ & 0xFF));
    bits_ = 0;
    used_ = 0;
    flushBlock();
    out_.append(char(0));  // block terminator
  }

 private:
  void pushByte(char byte) {
    block_.append(byte);
    if (block_.size() == 255) flushBlock();
  }
  void flushBlock() {
    if (block_.isEmpty()) return;
    out_.append(char(block_.size()));
    out_.append(block_);
    block_.clear();
  }
  QByteArray& out_;
  QByteArray block_;
  quint32 bits_ = 0;
  int used_ = 0;
};

// LZW of one frame's palette indexes with 8-bit symbols: a dictionary
// tree of up to 4096 codes, cleared when full.
void compress(QByteArray& out, const QImage& indexed) {
  constexpr int kMinCodeSize = 8;
  constexpr int kClear = 1 << kMinCodeSize;
  constexpr int kEnd = kClear + 1;
  out.append(char(kMinCodeSize));
  CodeWriter writer(out);
  // next[code][symbol] is the code of that string extended by the symbol. 0 can mean "none"
  // because new codes start at 258.
  std::vector<std::array<quint16, 256>> next(4096);
  auto reset = [&next] {
    for (auto& node : next) node.fill(0);
  };
  reset();
  int codeSize = kMinCodeSize + 1;
  int maxCode = kEnd;
  int current = -1;
  writer.write(kClear, codeSize);
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* row = indexed.constScanLine(y);
    for (int x = 0; x < indexed.width(); ++x) {
      const int symbol = row[x];
      if (current < 0) {
        current = symbol;
      } else if (next[current][symbol] != 0) {
        current = next[current][symbol];
      } else {
        // The longest known string goes out and its extension gets the next code. Pixels 7 7 7
        // become 7 and 258: the second pixel creates 258 for "7 7", which the third then matches.
        writer.write(current, codeSize);
        next[current][symbol] = quint16(++maxCode);
        // Adding code 512 widens codes from 9 to 10 bits. The decoder runs one entry behind and
        // widens after adding 511, which is the same moment.
        if (maxCode >= (1 << codeSize)) ++codeSize;
        // Clearing here keeps codes within 12 bits, the most GIF allows. The clear code still goes
        // out at the old width, before the width is reset.
        if (maxCode == 4095) {
          writer.write(kClear, codeSize);
          reset();
          codeSize = kMinCodeSize + 1;
          maxCode = kEnd;
        }
        current = symbol;
      }
    }
  }
  if (current >= 0) writer.write(current, codeSize);
  writer.write(kClear, codeSize);
  // The clear before it puts the decoder back to 9 bits, so the end code has that width.
  writer.write(kEnd, kMinCodeSize + 1);
  writer.finish();
}

}  // namespace

QByteArray encodeAnimatedGif(const QList<QImage>& frames, std::chrono::milliseconds frameDelay) {
  if (frames.isEmpty() || frames.first().isNull()) return {};
  const QSize size = frames.first().size();
  QList<QImage> images;
  for (const QImage& frame : frames) {
    // Scaling ignores the aspect ratio. The conversion gives the 32-bit rows that the palette and
    // index steps read.
    images.append((frame.size() == size ? frame : frame.scaled(size)).convertToFormat(QImage::Format_RGB32));
  }
  const QList<QRgb> colours = paletteOf(images);
  QHash<QRgb, uchar> nearest;
  QByteArray out("GIF89a");
  put16(out, size.width());
  put16(out, size.height());
  out.append(char(0xF7));  // a global table of 256 colours, 8 bits each
  out.append(char(0));     // background colour
  out.append(char(0));     // square pixels
  for (const QRgb colour : colours) {
    out.append(char(qRed(colour)));
    out.append(char(qGreen(colour)));
    out.append(char(qBlue(colour)));
  }
  // Loop for ever.
  out.append("\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01", 16);
  // A loop count of 0 means endless; the zero byte after it ends the extension.
  put16(out, 0);
  out.append(char(0));
  // GIF counts in hundredths of a second, rounded down here and at least 2: 45 ms gives 4, and 10
  // ms gives 2 instead of 1.
  const int delay = int(std::max<qint64>(2, frameDelay.count() / 10));
  for (const QImage& image : images) {
    out.append("\x21\xF9\x04", 3);
    out.append(char(0x04));  // each frame stays under the next one
    put16(out, delay);
    out.append(char(0));
    out.append(char(0));
    out.append(char(0x2C));
    // Each frame covers the whole picture from the top left corner, with no colour table of its
    // own and no interlacing.
    put16(out, 0);
    put16(out, 0);
    put16(out, size.width());
    put16(out, size.height());
    out.append(char(0));
    compress(out, indexed(image, colours, nearest));
  }
  out.append(char(0x3B));
  return out;
}

}  // namespace quorvel::devserver
