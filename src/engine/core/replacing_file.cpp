/*
 * Writes a file under a temporary name beside its target and renames it over the target once the
 * content is complete. create() opens the temporary, the caller writes to the stream, and close()
 * flushes, syncs and renames. publish() does the rename early with the stream still open, so later
 * writes land under the target's name. published_ records that the rename has happened, and from
 * then on neither close() nor discard() unlinks anything.
 */
#include "engine/core/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/utf8.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) { return "\"" + validUtf8(p.string()) + "\""; }

std::string withErrno(std::string what, int e) {
  if (e) what += std::string(": ") + std::strerror(e);
  return what;
}

}  // namespace

Status refuseToReplace(const fs::path& target, std::string_view signature) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(target, ec);
  // Tested before ec, which can be set for a missing name too.
  if (st.type() == fs::file_type::not_found) return Status::Ok();
  if (ec) return Status::Fail("cannot look at " + quoted(target) + ": " + ec.message());
  if (st.type() == fs::file_type::symlink) {
    return Status::Fail(quoted(target) +
                        " is a symbolic link; it is left alone: write to a plain file name");
  }
  if (st.type() != fs::file_type::regular)
    return Status::Fail(quoted(target) + " exists and is not a plain file; it is left alone");
  // O_NOFOLLOW and O_NONBLOCK: the name may have changed into a link or a FIFO since.
  const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::string head(signature.size(), '\0');
  ssize_t got = -1;
  if (fd >= 0) {
    got = ::read(fd, head.data(), head.size());
    ::close(fd);
  }
  // got stays -1 when the open fails, so an unreadable file is refused even with an empty
  // signature. A file shorter than the signature is refused as well.
  if (got != static_cast<ssize_t>(signature.size()) || head != signature) {
    return Status::Fail(quoted(target) +
                        " exists and is not a file of this kind that the game wrote; it is left "
                        "alone: choose another name");
  }
  return Status::Ok();
}

ReplacingFile::~ReplacingFile() { discard(); }

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept { *this = std::move(other); }

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::exchange(other.file_, nullptr);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    published_ = other.published_;
    // A moved-from path has no guaranteed content; clearing it keeps other's destructor from
    // unlinking the file now owned here.
    other.temp_.clear();
  }
  return *this;
}

Status ReplacingFile::create(const fs::path& target, std::string_view signature) {
  discard();
  if (Status allowed = refuseToReplace(target, signature); !allowed) return allowed;
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Hidden and beside the target: the rename stays within one file system.
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp fills in the X's in place, so pattern then holds the real name. It creates the file
  // for its owner alone, hence the fchmod.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Status::Fail(withErrno("cannot write " + quoted(target), errno));
  ::fchmod(fd, 0644);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    // Saved first, because close and unlink may overwrite errno.
    const int e = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    return Status::Fail(withErrno("cannot write " + quoted(target), e));
  }
  target_ = target;
  temp_ = pattern;
  published_ = false;
  return Status::Ok();
}

Status ReplacingFile::moveIntoPlace() {
  // The name may have become a link or a folder since create(): look again (an empty
  // signature lets any plain file be replaced, as create() already checked its kind).
  if (Status allowed = refuseToReplace(target_, ""); !allowed) return allowed;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0)
    return Status::Fail(withErrno("cannot write " + quoted(target_), errno));
  published_ = true;
  return Status::Ok();
}

Status ReplacingFile::publish() {
  if (published_) return Status::Ok();
  if (!file_ || temp_.empty())
    return Status::Fail("cannot write " + quoted(target_) + ": nothing was opened");
  Status moved = moveIntoPlace();
  // The stream is closed here too, so a later close() reports that nothing was opened.
  if (!moved) discard();
  return moved;
}

Status ReplacingFile::close() {
  if (!file_) return Status::Fail("cannot write " + quoted(target_) + ": nothing was opened");
  errno = 0;
  // The sync comes before the rename, so the new name is not given to data still in buffers. Each
  // call stands left of "&& ok" so that it runs even after a failure, while e keeps the first
  // non-zero errno.
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  int e = errno;
  ok = ::fsync(::fileno(file_)) == 0 && ok;
  if (!e) e = errno;
  ok = std::fclose(file_) == 0 && ok;
  if (!e) e = errno;
  file_ = nullptr;
  Status closed = ok ? Status::Ok() : Status::Fail(withErrno("cannot write " + quoted(target_), e));
  if (closed && !published_) closed = moveIntoPlace();
  // After an early publish(), a failed close leaves the target with whatever was written.
  if (!published_) ::unlink(temp_.c_str());
  temp_.clear();
  return closed;
}

void ReplacingFile::discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!published_ && !temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace eng
