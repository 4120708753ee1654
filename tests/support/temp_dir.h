#pragma once
// Temporary folders for tests: created fresh (mkdtemp) and removed with the object.
#include <filesystem>
#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes `text` to the file at `relative` (its folders made as needed).
  void write(const std::string& relative, const std::string& text) const;
  // The full path of `relative`, as text (for comparing with error messages).
  std::string pathOf(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

// Replaces the first `from` in the file at `file` by `to` (a copied content file made
// faulty on purpose); a `from` the file does not hold fails the test.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to);

// A temporary content folder: empty scenes/, templates/ and data/, for the content a
// test writes itself.
class TempContent : public TempDir {
 public:
  TempContent();
  const std::filesystem::path& root() const { return path(); }
  std::string path(const std::string& relative) const { return pathOf(relative); }
  using TempDir::path;
};
