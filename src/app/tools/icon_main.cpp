// quietus_icon: writes the application icon at every size of the desktop's icon theme,
// as OUTDIR/NxN/apps/quietus.png (the layout of /usr/share/icons/hicolor), for the package.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/icon_art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quietus_icon OUTDIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int size : kIconSizes) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::cerr << "quietus_icon: cannot make " << dir << ": " << ec.message() << "\n";
      return 1;
    }
    if (const eng::Status written = eng::writePng((dir / "quietus.png").string(), drawIcon(size));
        !written.ok()) {
      std::cerr << "quietus_icon: " << written.error() << "\n";
      return 1;
    }
  }
  return 0;
}
