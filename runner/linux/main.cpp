// Quorvel on Linux: keeps the client to one instance per user, loads the
// application from data/app.so, starts its engine with a hidden window of
// 800 x 600 at (10, 10) and shows it with the application's first frame.
#include "engine_host.h"
#include "engine_library.h"
#include "runner_trace.h"
#include "single_instance.h"
#include "utils.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kWindowTitle[] = "Quorvel";

// Writes each byte as two hex digits, high half first, so that an argument with spaces or newlines
// stays one word of the trace line: "a b" becomes 612062. An empty argument becomes "-", so it
// still shows as a word.
std::string HexOf(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : text) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex.empty() ? "-" : hex;
}

}  // namespace

// The instance is declared first and so destroyed last: the host, which keeps a reference to it
// and watches its socket, is gone before the socket closes and the lock is released.
int main(int argc, char** argv) {
  quorvel::SingleInstance instance;
  switch (instance.Acquire()) {
    case quorvel::SingleInstance::Role::kSecond: {
      // Hand over to the running instance; nothing else runs here.
      const std::string answer = instance.AskToRaise();
      quorvel::RunnerTrace::Write("second-start " + (answer.empty() ? std::string("no-answer") : answer));
      // Ends with success even without an answer; the trace line is the only place that tells the
      // difference.
      return EXIT_SUCCESS;
    }
    case quorvel::SingleInstance::Role::kUnguarded:
      std::fprintf(stderr, "Quorvel: running without the single-instance guard: %s\n",
                   instance.error().c_str());
      quorvel::RunnerTrace::Write("first-start unguarded");
      break;
    case quorvel::SingleInstance::Role::kFirst:
      quorvel::RunnerTrace::Write("first-start " + instance.folder());
      break;
  }

  const std::string dataDir = quorvel::executableDirectory() + "/data";
  const std::string assets = dataDir + "/assets";
  const std::string icu = dataDir + "/icudtl.dat";
  const std::string library = dataDir + "/app.so";

  const std::vector<std::string> arguments = quorvel::GetCommandLineArguments(argc, argv);
  // These pointers lead into the strings of `arguments`, which is const and declared earlier, so
  // they stay valid until the host is gone.
  std::vector<const char*> argumentPointers;
  std::string argumentTrace = "arguments " + std::to_string(arguments.size());
  for (const std::string& argument : arguments) {
    argumentPointers.push_back(argument.c_str());
    argumentTrace += " " + HexOf(argument);
  }
  quorvel::RunnerTrace::Write(argumentTrace);

  quorvel::EngineLibrary engineLibrary;
  if (!engineLibrary.load(library)) {
    std::fprintf(stderr, "Quorvel: %s\n", engineLibrary.error().c_str());
    quorvel::RunnerTrace::Write("no-view");
    return EXIT_FAILURE;
  }

  // Holds bare pointers into the strings and the vector above. The host copies this struct but not
  // the texts, so they must outlive it.
  const QuorvelEngineProject project{assets.c_str(), icu.c_str(), library.c_str(),
                                     static_cast<int>(argumentPointers.size()),
                                     argumentPointers.data()};
  quorvel::EngineHost host(*engineLibrary.api(), project, instance);
  const char* exitFlag = std::getenv("QUORVEL_EXIT_AFTER_FIRST_FRAME");
  // Only the exact value "1" turns this on. It is set before Create, so the flag is in place
  // whenever the first frame comes.
  host.SetQuitAfterFirstFrame(exitFlag && std::string(exitFlag) == "1");
  if (!host.Create(kWindowTitle, {10, 10}, {800, 600}, {320, 400})) {
    std::fprintf(stderr, "Quorvel: the engine could not be started\n");
    quorvel::RunnerTrace::Write("no-view");
    return EXIT_FAILURE;
  }
  return host.Run();
}
