// throng-make-graph: lays out a new road node graph for a designer through the graph container's node
// creation command and writes it as a scene file.
//
//   throng-make-graph --kind grid|strip --size N --spacing S [--seed K] [--name NAME]
//                     [--node-template FILE] [--force] --out FILE
//
// grid: N x N nodes linked to their four neighbours; strip: N nodes in a winding chain drawn from the seed.
// The node template is FILE (relative to the output's folder), "node.json" beside the output by default; it
// is created when missing and used as it is when present. An existing output is kept unless --force.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "level/GraphCheck.h"
#include "level/GraphLayout.h"
#include "level/Node.h"
#include "level/NodeSerialisableObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: throng-make-graph --kind grid|strip --size N --spacing S [--seed K] [--name NAME]\n"
               "                         [--node-template FILE] [--force] --out FILE\n");
}

bool ParseInt(const std::string& s, long long& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "throng-make-graph: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kindText, out, name = "Graph", templateArg = "node.json";
  long long size = -1, seed = 1;
  float spacing = -1.0f;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--force") {
      force = true;
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (arg == "--kind" && value(v)) {
      kindText = v;
    } else if (arg == "--size" && value(v)) {
      if (!ParseInt(v, size)) return Fail("--size wants a whole number, got '" + v + "'");
    } else if (arg == "--spacing" && value(v)) {
      if (!ParseFloat(v, spacing)) return Fail("--spacing wants a number, got '" + v + "'");
    } else if (arg == "--seed" && value(v)) {
      if (!ParseInt(v, seed)) return Fail("--seed wants a whole number, got '" + v + "'");
    } else if (arg == "--name" && value(v)) {
      name = v;
    } else if (arg == "--node-template" && value(v)) {
      templateArg = v;
    } else if (arg == "--out" && value(v)) {
      out = v;
    } else {
      Usage();
      return Fail("unknown or incomplete option '" + arg + "'");
    }
  }
  GraphLayout::Kind kind;
  if (!GraphLayout::ParseKind(kindText, kind)) {
    Usage();
    return Fail("--kind must be grid or strip");
  }
  if (size < 0 || size > GraphLayout::kMaxNodes) return Fail("--size is missing or out of range");
  if (spacing <= 0.0f) return Fail("--spacing is missing or not positive");
  if (out.empty()) return Fail("--out is missing");
  if (name.empty() || name.find('/') != std::string::npos) return Fail("--name must be a plain object name");
  std::error_code ec;
  if (fs::exists(out, ec) && !force) return Fail(out + " exists; pass --force to replace it");

  eng::Log::SetConsoleEnabled(false);
  eng::LogCapture log;
  eng::Runtime rt;
  rt.isPlaying = false;

  // The node template, created beside the output when it does not exist yet.
  const fs::path outFolder = fs::absolute(fs::path(out), ec).parent_path();
  const fs::path templatePath = fs::path(templateArg).is_absolute() ? fs::path(templateArg) : outFolder / templateArg;
  std::string error;
  if (!fs::exists(templatePath, ec)) {
    const std::string text = "{ \"name\": \"node\", \"components\": [ { \"type\": \"Game.Traffic.Node\" } ] }\n";
    if (!eng::AtomicFile::Write(templatePath.string(), text, error))
      return Fail("cannot write the node template " + templatePath.string() + ": " + error);
    std::printf("wrote the node template %s\n", templatePath.string().c_str());
  }
  eng::LoadResult tpl = eng::SceneLoader::LoadTemplateFile(templatePath.string());
  if (!tpl.ok) return Fail("cannot load the node template " + templatePath.string() + ":\n" + tpl.Message());
  eng::SceneObject& nodeTemplate = *tpl.roots[0];
  if (!nodeTemplate.GetComponent<Game::Traffic::Node>())
    return Fail("the node template " + templatePath.string() + " has no Game.Traffic.Node component");

  eng::SceneObject& root = rt.CreateDormantObject(name);
  auto& graph = root.AddComponent<NodeSerialisableObject>();
  graph.nodePrefab = nodeTemplate.ref();
  if (!GraphLayout::Build(graph, kind, static_cast<int>(size), spacing, static_cast<uint64_t>(seed), error))
    return Fail(error);
  for (const eng::LogLine& l : log.Lines())
    if (l.level == eng::LogLevel::Error) return Fail(l.text);

  // Template paths in a scene are relative to the scene's folder.
  std::string relative = fs::relative(templatePath, outFolder, ec).generic_string();
  if (ec || relative.empty()) relative = templatePath.generic_string();
  eng::Json scene = eng::Json::object();
  scene["scene"] = name;
  scene["templates"] = eng::Json::object({{"Node", relative}});
  scene["objects"] = eng::SceneLoader::WriteObjects({&root}, {{"Node", &nodeTemplate}});
  if (!eng::AtomicFile::Write(out, scene.dump(1) + "\n", error)) return Fail("cannot write " + out + ": " + error);

  // Read it back as the game would, so a designer never gets a file that does not load.
  eng::LoadResult check = eng::SceneLoader::LoadSceneFileDormant(out);
  if (!check.ok) return Fail("the written file does not load back:\n" + check.Message());
  NodeSerialisableObject* reloaded =
      check.roots.empty() ? nullptr : check.roots[0]->GetComponent<NodeSerialisableObject>();
  if (!reloaded) return Fail("the written file has no graph");
  const GraphReport report = GraphCheck::Run(*reloaded);
  std::printf("wrote %s: %d nodes, %d links, %d faults\n", out.c_str(), report.nodes, report.links, report.faults);
  return report.faults > 0 ? 1 : 0;
}
