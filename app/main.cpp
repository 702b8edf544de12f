// The storybet executable: the game in a window, or headless on a simulated clock.
#include <cstdio>
#include <string>

#include "engine/app/Application.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/FrameSinks.h"
#include "game/core/GameStartup.h"

// Runs the start-up steps in order and stops at the first that fails, with its reason on stderr:
// exit status 2 for a bad command line, 1 for a failed start. Help and version requests return 0
// before any data folder or log file is touched. The error string is shared by the steps, each
// filling it for the message that follows.
int main(int argc, char** argv) {
  engine::Options options;
  std::string error;
  if (!engine::Options::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "storybet: %s\n%s", error.c_str(), engine::Options::HelpText("storybet").c_str());
    return 2;
  }
  if (options.showHelp) {
    std::printf("%s", engine::Options::HelpText("storybet").c_str());
    return 0;
  }
  if (options.showVersion) {
    std::printf("storybet %s\n", STORYBET_VERSION);
    return 0;
  }
  if (!options.dataDir.empty()) engine::Paths::SetDataDir(options.dataDir);
  // Must follow SetDataDir, since the log's path is taken from the data folder.
  engine::Log::SetFile((engine::Paths::DataDir() / "log.txt").string());

  engine::Application app(options);
  if (!app.Init(error)) {
    std::fprintf(stderr, "storybet: %s\n", error.c_str());
    return 1;
  }
  if (!engine::InstallFrameSink(app, error)) {
    std::fprintf(stderr, "storybet: %s\n", error.c_str());
    return 1;
  }
  if (!GameStartup::Start(app, error)) {
    std::fprintf(stderr, "storybet: %s\n", error.c_str());
    return 1;
  }
  int status = app.Run();
  // A non-zero status from the run wins; the sink's status counts only after a run that ended with
  // 0.
  return status != 0 ? status : engine::FrameSinkExitStatus(app);
}
