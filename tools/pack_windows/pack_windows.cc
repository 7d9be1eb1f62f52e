// pack_windows: compresses the windows' module for the release image, in the
// stream form the program decodes it from (codec/lzma_alone.h: the size in
// the header, so the decoder knows where it ends).
//
//   pack_windows MODULE OUTPUT
#include <exception>
#include <iostream>

#include "codec/lzma_alone.h"
#include "package/host_file.h"
#include "package/package_report.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pack_windows MODULE OUTPUT\n";
    return 2;
  }
  return tef::RunCommand("pack_windows", [&] {
    tef::HostFile module(argv[1], tef::HostFile::Mode::kRead);
    tef::HostFile packed(argv[2], tef::HostFile::Mode::kReplace);
    tef::EncodeAlone(module, static_cast<std::uint64_t>(module.Size()), packed, nullptr);
    packed.Close();
    return 0;
  });
}
