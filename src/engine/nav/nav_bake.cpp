/*
 * Turns a navigation build's input and settings into a byte stamp, packs that stamp with the
 * finished tile into one file image, and takes such an image apart again. Writing goes from the
 * tile build through encoding to a temporary file that is renamed into place. Loading reads the
 * whole file, decodes it against the stamp of the current input, and hands the tile to the mesh.
 * Both directions call the same stamp function, so its field order is part of the file format.
 * Failures come back as a Status or Result with a reason.
 */
#include "engine/nav/nav_bake.h"

#include <DetourNavMesh.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace eng {

namespace {

constexpr char kMagic[8] = {'Q', 'N', 'A', 'V', 'T', 'I', 'L', 'E'};
// Summed from the fields rather than taken from a struct, so no padding counts: 8 + 3 * 4 + 8 = 28
// bytes.
constexpr std::size_t kHeaderSize =
    sizeof kMagic + 3 * sizeof(std::uint32_t) + sizeof(std::uint64_t);

// Appends each value's bytes as they lie in memory: floats by their bits, so -0 and 0
// (which Recast may round differently) are told apart.
class Bytes {
 public:
  explicit Bytes(std::vector<unsigned char>& out) : out_(out) {}
  template <class T>
  void put(const T& value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out_.insert(out_.end(), raw, raw + sizeof(T));
  }
  // Chosen over the template for vectors, so exactly three floats go in, x first.
  void put(const glm::vec3& v) {
    put(v.x);
    put(v.y);
    put(v.z);
  }

 private:
  std::vector<unsigned char>& out_;
};

// Copies rather than casts, because a field may sit at an offset its type is not aligned for, such
// as the 64-bit sum at 20. The caller must have checked that the bytes from `at` exist.
template <class T>
T read(const std::vector<unsigned char>& bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// Takes the starting hash as a parameter so that calls can be chained; zero bytes return it
// unchanged. The product wraps modulo 2^64, as unsigned arithmetic does.
std::uint64_t fnv1a(const unsigned char* data, std::size_t size, std::uint64_t hash) {
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;

// The stamp's hash seeds the tile's, which gives the same sum as hashing the two as one run of
// bytes without joining them first.
std::uint64_t checksum(const std::vector<unsigned char>& stamp, const unsigned char* tile,
                       std::size_t tileSize) {
  return fnv1a(tile, tileSize, fnv1a(stamp.data(), stamp.size(), kFnvBasis));
}

}  // namespace

std::vector<unsigned char> navBuildStamp(const NavBuildInput& input,
                                         const NavBuildSettings& settings) {
  std::vector<unsigned char> out;
  out.reserve(64 + input.vertices.size() * 12 + input.indices.size() * 4 + input.surfaces.size() +
              input.obstacles.size() * 48);
  Bytes b(out);
  b.put(kBakedNavFormat);
  b.put(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
  b.put(settings.cellSize);
  b.put(settings.cellHeight);
  b.put(settings.agentRadius);
  b.put(settings.agentHeight);
  b.put(settings.agentMaxClimb);
  b.put(settings.agentMaxSlope);
  b.put(settings.minRegionArea);
  b.put(settings.mergeRegionArea);
  b.put(settings.maxEdgeLength);
  b.put(settings.maxEdgeError);
  b.put(settings.detailSampleDistance);
  b.put(settings.detailSampleMaxError);
  b.put(static_cast<std::uint8_t>(settings.partition));
  // Each array is preceded by its length, so elements cannot shift from one array to the next and
  // still give equal bytes. Enums, indices and flags are cast to fixed widths for a stable layout.
  b.put(static_cast<std::uint64_t>(input.vertices.size()));
  for (const glm::vec3& v : input.vertices) b.put(v);
  b.put(static_cast<std::uint64_t>(input.indices.size()));
  for (const int i : input.indices) b.put(static_cast<std::int32_t>(i));
  b.put(static_cast<std::uint64_t>(input.surfaces.size()));
  for (const NavSurface s : input.surfaces) b.put(static_cast<std::uint8_t>(s));
  b.put(static_cast<std::uint64_t>(input.obstacles.size()));
  for (const NavObstacle& o : input.obstacles) {
    b.put(static_cast<std::int32_t>(o.id));
    b.put(o.center);
    b.put(o.halfExtents);
    b.put(o.yaw);
    b.put(static_cast<std::uint8_t>(o.open));
  }
  return out;
}

std::vector<unsigned char> encodeBakedNav(const NavBuildInput& input,
                                          const NavBuildSettings& settings,
                                          const std::vector<unsigned char>& tile) {
  const std::vector<unsigned char> stamp = navBuildStamp(input, settings);
  std::vector<unsigned char> out(kHeaderSize + stamp.size() + tile.size());
  unsigned char* at = out.data();
  auto put = [&at](const void* data, std::size_t size) {
    // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
    if (size > 0) std::memcpy(at, data, size);
    at += size;
  };
  const std::uint32_t sizes[] = {kBakedNavFormat, static_cast<std::uint32_t>(stamp.size()),
                                 static_cast<std::uint32_t>(tile.size())};
  const std::uint64_t sum = checksum(stamp, tile.data(), tile.size());
  put(kMagic, sizeof kMagic);
  put(sizes, sizeof sizes);
  put(&sum, sizeof sum);
  put(stamp.data(), stamp.size());
  put(tile.data(), tile.size());
  return out;
}

Result<std::vector<unsigned char>> decodeBakedNav(const std::vector<unsigned char>& file,
                                                  const NavBuildInput& input,
                                                  const NavBuildSettings& settings) {
  // The length test comes first, since it makes every header read below stay in bounds.
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
    return Status::Fail("not a baked navigation file");
  std::size_t at = sizeof kMagic;
  const auto format = read<std::uint32_t>(file, at);
  if (format != kBakedNavFormat)
    return Status::Fail("written in format " + std::to_string(format) + ", this game reads " +
                        std::to_string(kBakedNavFormat));
  // The offset steps over the field just read: format at 8, stamp size at 12, tile size at 16, sum
  // at 20.
  const auto stampSize = read<std::uint32_t>(file, at += 4);
  const auto tileSize = read<std::uint32_t>(file, at += 4);
  const auto sum = read<std::uint64_t>(file, at += 4);
  // Widened before adding, so on a 64-bit build the total cannot wrap. Equality with the real size
  // keeps the slices below inside the file.
  const std::size_t expected = kHeaderSize + std::size_t{stampSize} + std::size_t{tileSize};
  if (file.size() != expected)
    return Status::Fail(std::to_string(file.size()) + " bytes where " + std::to_string(expected) +
                        " were written (cut short or overwritten)");
  const std::vector<unsigned char> stamp(file.begin() + kHeaderSize,
                                         file.begin() + kHeaderSize + stampSize);
  const unsigned char* tile = file.data() + kHeaderSize + stampSize;
  // Tested before the stamp, so a damaged file is reported as damaged and not as baked from other
  // geometry.
  if (checksum(stamp, tile, tileSize) != sum) return Status::Fail("its checksum does not match");
  if (stamp != navBuildStamp(input, settings))
    return Status::Fail("baked from other geometry or build settings than the stage has now");
  return std::vector<unsigned char>(tile, tile + tileSize);
}

Status writeBakedNav(const std::filesystem::path& path, const NavBuildInput& input,
                     const NavBuildSettings& settings) {
  std::vector<unsigned char> tile;
  if (Status built = NavMesh::buildTileData(input, settings, tile); !built) return built;
  const std::vector<unsigned char> file = encodeBakedNav(input, settings, tile);
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closing flushes what is still buffered, so the test after it also catches a write that fails
    // only then. It also ends the use of the file before the rename.
    out.close();
    if (!out) return Status::Fail("cannot write " + temporary.string());
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) return Status::Fail("cannot rename " + temporary.string() + ": " + ec.message());
  return Status::Ok();
}

Status loadBakedNav(const std::filesystem::path& path, const NavBuildInput& input,
                    const NavBuildSettings& settings, NavMesh& mesh) {
  // Cleared before anything can fail, so every early return leaves the mesh unbuilt instead of
  // holding the previous stage's tile.
  mesh.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::Fail("cannot be opened");
  std::vector<unsigned char> file;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return Status::Fail("cannot be read");
  file.resize(static_cast<std::size_t>(size));
  in.seekg(0, std::ios::beg);
  in.read(reinterpret_cast<char*>(file.data()), size);
  // A read that gets fewer bytes than asked sets the fail state. An empty file passes here and is
  // refused by the decoder's length test.
  if (!in) return Status::Fail("cannot be read");
  auto tile = decodeBakedNav(file, input, settings);
  if (!tile) return tile.status();
  return mesh.adoptTileData(tile.value(), input, settings);
}

}  // namespace eng
