#pragma once
// The commands of the pinehunt program. Adding one: a `<Name>Command.{h,cpp}` with the
// declaration of its options and its run, and an entry in `Commands()` (Commands.cpp); the
// parser, the help texts and the program's dispatch read this list.

#include <span>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace pinehunt {

class CommandOptionSet;

struct Command {
    std::string_view name;
    std::string_view summary;  // its line in `pinehunt --help`
    // Declares the command's options on `set`, bound to the fields of `options`. Runs before
    // the parse; the defaults that differ between commands belong in `defaults`.
    void (*declare)(CommandOptionSet& set, CommandLineOptions& options) = nullptr;
    // Called when the command line names this command, before its options are read.
    void (*defaults)(CommandLineOptions& options) = nullptr;
    // Checks that span several options, after the parse; returns a message or "" when good.
    // May fill in values that follow from others (one phone in single mode).
    std::string (*check)(const CommandOptionSet& set, CommandLineOptions& options) = nullptr;
    // Runs the command with the parsed options; returns the program's exit code.
    int (*run)(const CommandLineOptions& options) = nullptr;
};

// In the order of `pinehunt --help`; the first is the command used when none is named.
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// The names of the match modes the commands accept ("coop", "single").
struct ModeName {
    std::string_view name;
    SimulationMode mode;
};
std::span<const ModeName> ModeNames();

}  // namespace pinehunt
