// sysswap-pack: makes a packed .COM file from a .COM image and the unpacking stub
// (platform/dos/pack/stub.S).
// The output is the stub followed by the packed image; the stub's parameter table (its last
// bytes) is filled in here with the sizes and the memory the stub needs at start. Before the
// output is written the packed data is decoded again and compared with the image; any
// difference, or an image the stub could not unpack in the program's 64 KB segment, fails.
// usage: sysswap-pack STUB.BIN IMAGE OUTPUT.COM
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/pack/lz_format.h"

namespace {

using pack::Bytes;

// The image is unpacked to offset 100h of the program's segment, where DOS loads the file
// too; both must end at or below FF00h, which leaves DOS's stack at the segment's top alone.
constexpr unsigned kLoadOffset = 0x100;
constexpr unsigned kSegmentLimit = 0xFF00;

// The stub's parameter table, its last bytes: words, the first five filled in here.
enum TableWord {
  kHighParagraphs,   // where the stub moves its decoder and the packed data, from the PSP
  kStackParagraphs,  // the segment of the stub's own stack, from the PSP
  kNeedParagraphs,   // the memory block the stub needs, from the PSP
  kBlockLength,      // bytes moved: the stub's decoder, its table and the packed data
  kImageEnd,         // offset where the unpacked image ends
  kBlockStart,       // offset of the decoder in the file (from the stub)
  kStackBytes,       // the stub's stack (from the stub)
  kTableWords
};
constexpr size_t kTableBytes = 2 * kTableWords;

bool readFile(const char* path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

unsigned word(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

void setWord(Bytes& b, size_t at, unsigned value) {
  b[at] = static_cast<uint8_t>(value);
  b[at + 1] = static_cast<uint8_t>(value >> 8);
}

unsigned paragraphs(unsigned bytes) { return (bytes + 15) / 16; }

int fail(const std::string& message) {
  std::fprintf(stderr, "sysswap-pack: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: sysswap-pack STUB.BIN IMAGE OUTPUT.COM");
  const std::string stubPath = argv[1], imagePath = argv[2], outputPath = argv[3];
  Bytes stub, image;
  if (!readFile(argv[1], stub)) return fail(stubPath + ": cannot be read");
  if (!readFile(argv[2], image)) return fail(imagePath + ": cannot be read");
  if (stub.size() < kTableBytes) return fail(stubPath + ": too short for a stub");
  const size_t table = stub.size() - kTableBytes;
  const unsigned blockStart = word(stub, table + 2 * kBlockStart);
  const unsigned stackBytes = word(stub, table + 2 * kStackBytes);
  if (blockStart < kLoadOffset || blockStart - kLoadOffset > table)
    return fail(stubPath + ": its table does not name where its decoder starts");

  const unsigned imageRoom = kSegmentLimit - kLoadOffset;
  if (image.empty()) return fail(imagePath + ": empty, nothing to unpack");
  if (image.size() > imageRoom)
    return fail(imagePath + ": " + std::to_string(image.size()) +
                " bytes; an image unpacked at 100h fits in " + std::to_string(imageRoom) +
                " bytes of its 64 KB segment");

  const Bytes packed = pack::encode(image);
  Bytes check;
  if (!pack::decode(packed, image.size(), check) || check != image)
    return fail(imagePath + ": the packed data does not decode to the image");

  const unsigned fileSize = static_cast<unsigned>(stub.size() + packed.size());
  if (fileSize > imageRoom)
    return fail(imagePath + ": packed, the file would be " + std::to_string(fileSize) +
                " bytes; DOS loads at most " + std::to_string(imageRoom) + " here");

  const unsigned imageEnd = kLoadOffset + static_cast<unsigned>(image.size());
  const unsigned fileEnd = kLoadOffset + fileSize;
  // Above both the unpacked image and the file as loaded, so the move may go backwards.
  const unsigned high = paragraphs(std::max(imageEnd, fileEnd));
  const unsigned blockLength = fileEnd - blockStart;
  const unsigned stackSegment = high + paragraphs(blockLength);
  const unsigned need = stackSegment + paragraphs(stackBytes);
  setWord(stub, table + 2 * kHighParagraphs, high);
  setWord(stub, table + 2 * kStackParagraphs, stackSegment);
  setWord(stub, table + 2 * kNeedParagraphs, need);
  setWord(stub, table + 2 * kBlockLength, blockLength);
  setWord(stub, table + 2 * kImageEnd, imageEnd);

  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(stub.data()), static_cast<std::streamsize>(stub.size()));
  out.write(reinterpret_cast<const char*>(packed.data()),
            static_cast<std::streamsize>(packed.size()));
  out.close();
  if (!out) {
    std::remove(outputPath.c_str());
    return fail(outputPath + ": cannot be written");
  }
  std::printf("%s: %u bytes (stub %zu, packed data %zu) from %zu; needs %u bytes at start\n",
              outputPath.c_str(), fileSize, stub.size(), packed.size(), image.size(), need * 16);
  return 0;
}
