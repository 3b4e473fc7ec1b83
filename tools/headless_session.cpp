// One run of SysSWAP on the virtual PC.
#include "tools/headless_session.h"

#include "app/start_up.h"
#include "program/program.h"

// Builds a layered virtual PC around the program and runs it once. A command line passes from the
// script counter through recording, child memory use and fault injection to the COMSPEC layer,
// then the built-in interpreter. File operations pass through the same fault injector, so one
// count covers both. The members are constructed in their declared order in the class, so a layer
// must be declared after those it uses during construction.
HeadlessSession::HeadlessSession(const HeadlessConfig& config, std::ostream& transcript)
    : mouse(config.mouse),
      drives(config.drives),
      files(drives),
      interpreter(drives, console),
      comspec(interpreter, machine, drives),
      faults(config.fault, &transcript),
      faultyFiles(files, faults, faultyCopyFiles),
      faultyCopyFiles(drives),
      faultyInterpreter(comspec, faults, faultyCopyFiles),
      children(faultyInterpreter, machine),
      recording(children, &transcript),
      transcript_(transcript),
      player_(console, mouse, machine, config.script, &transcript),
      scripted_(recording, player_),
      timeoutSeconds_(config.timeoutSeconds),
      batch_(config.batch) {
  for (const auto& [letter, entries] : config.rootEntries) drives.limitRootEntries(letter, entries);
  console.setTranscript(&transcript);
  machine.setTranscript(&transcript);
  machine.setControllerResets(config.controllerResets);
  for (const auto& [name, value] : config.environment) machine.setEnvironment(name, value);
  // The handler captures this, so the session must stay at one address as long as the console can
  // call it.
  console.setIdleHandler([this](Wait kind) { return player_.onIdle(kind); });
}

Outcome HeadlessSession::run() {
  // Takes the outermost wrappers; passing files or interpreter directly would bypass fault
  // injection.
  const Platform platform{console, scripted_, mouse, machine, faultyFiles};
  // Both too large for the stack.
  const auto menuTable = std::make_unique<MenuTable>();
  auto program = std::make_unique<Program>(platform, *menuTable);
  program->countdown.seconds = timeoutSeconds_;
  program->batch = batch_;
  const Outcome outcome = runSysSwap(*program);
  // Batch use's line, as the program writes it to standard output.
  if (outcome.lineOut && !outcome.message.empty())
    transcript_ << "output " << outcome.message.c_str() << '\n';
  console.printScreen(transcript_);
  // Must stay the last write, because the transcript ends with this line.
  transcript_ << outcomeLine(outcome) << '\n';
  return outcome;
}

std::string outcomeLine(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::Exit: return "exit " + std::to_string(outcome.exitCode);
    case Outcome::Kind::Restart:
      return outcome.restart == RestartKind::Warm ? "restart warm" : "restart cold";
    case Outcome::Kind::InputEnded: return "end of script";
  }
  return "";
}
