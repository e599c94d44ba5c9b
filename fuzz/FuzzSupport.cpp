/*
 * Prepares the process for fuzzing and carries inputs to the loaders as files. Setup must run
 * before WriteScratch, because it names the scratch folder and creates its subfolders. Report and
 * Fail write to stderr directly, so they still speak when the engine's log is off.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace fuzz {
namespace {
std::filesystem::path& Scratch() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Log::SetConsoleEnabled(false);
  // Kept for the whole session: templates loaded once stay cached, as in a game run.
  static eng::Runtime* runtime = new eng::Runtime();
  (void)runtime;
  // The process id keeps fuzzers running side by side out of each other's files.
  Scratch() = std::filesystem::temp_directory_path() / ("throng-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Scratch() / "scenes");
  std::filesystem::create_directories(Scratch() / "templates");
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(eng::AssetsFolder() + "/templates", ec))
    std::filesystem::create_symlink(e.path(), Scratch() / "templates" / e.path().filename(), ec);
  // Registered after the path's static was constructed, so at exit this runs before that path is
  // destroyed. Removing the links leaves the shipped templates in place.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(), ignored);
  });
}

std::string WriteScratch(const std::string& folder, const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = (Scratch() / folder / name).string();
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void Report(const std::string& outcome) {
  static const bool verbose = std::getenv("THRONG_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "  %s\n", outcome.substr(0, 300).c_str());
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
