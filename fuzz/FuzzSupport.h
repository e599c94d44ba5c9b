#pragma once
// What the fuzz targets share: a quiet log, one engine runtime for the whole session, and a scratch folder
// laid out as assets/ is, its templates/ linking to the shipped ones, so an input finds the templates it names.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: the runtime exists, the log is quiet.
void Setup();
// Writes <scratch>/<folder>/<name> ("scenes" or "templates") and returns its path.
std::string WriteScratch(const std::string& folder, const std::string& name, const uint8_t* data, size_t size);
// With THRONG_FUZZ_VERBOSE set, says what became of an input (the replay of a corpus reads well with it).
void Report(const std::string& outcome);
// Stops the fuzzer (and the replay) with a report when a property that must hold does not.
[[noreturn]] void Fail(const std::string& what);

}  // namespace fuzz
