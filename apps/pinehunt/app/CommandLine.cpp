#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "app/CommandOptions.h"
#include "app/Commands.h"

namespace pinehunt {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "pinehunt";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "pinehunt";
    }
    return std::filesystem::path("pinehunt-data");
}

namespace {

constexpr const char* kHelpCommand = "help";

// One parse: CLI11's app with an entry per command of Commands() and the "help" command,
// the options bound to `options_`. Built for one command line and then dropped; it cannot
// move, the options' checks hold references into it.
class Parser {
  public:
    Parser() {
        options_.dataDir = DefaultDataDir();
        app_.name("pinehunt");
        app_.description("The hunting game's logic, played headless by simulated phones.");
        app_.footer("With no command the options are " + std::string(Commands().front().name) +
                    "'s. `pinehunt COMMAND --help` shows the options of COMMAND.");
        auto formatter = std::make_shared<CLI::Formatter>();
        formatter->column_width(24);
        formatter->label("SUBCOMMAND", "COMMAND");
        app_.formatter(formatter);
        // One command at a time; what no command takes is kept and reported by name below.
        app_.require_subcommand(0, 1);
        app_.allow_extras();
        for (const Command& command : Commands()) {
            CLI::App* entry =
                app_.add_subcommand(std::string(command.name), std::string(command.summary));
            entry->group("Commands");
            entry->footer("");
            entry->allow_extras();
            if (command.defaults != nullptr) {
                entry->preparse_callback(
                    [this, defaults = command.defaults](std::size_t) { defaults(options_); });
            }
            sets_.emplace_back(*entry, firstError_);
            command.declare(sets_.back(), options_);
        }
        CLI::App* help = app_.add_subcommand(kHelpCommand, "show this text, or a command's");
        help->group("Commands");
        help->footer("");
        help->allow_extras();
        help->add_option("command", helpTopic_, "the command whose options to show");
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    ParsedCommandLine Parse(std::vector<std::string> args) {
        ParsedCommandLine result;
        if (args.empty() || (args[0].starts_with("-") && args[0] != "-h" && args[0] != "--help")) {
            args.insert(args.begin(), std::string(Commands().front().name));
        }
        std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
        try {
            app_.parse(std::move(args));
        } catch (const CLI::CallForHelp&) {
            // Asked help wins over every other problem of the command line.
            result.options.command = kHelpCommand;
            result.usage = UsageText(SelectedName());
            return result;
        } catch (const CLI::ParseError& e) {
            result.error = MessageOf(e);
        }
        const std::string selected = SelectedName();
        if (result.error.empty()) result.error = Check(selected);
        if (!result.error.empty()) {
            result.usage = UsageText(selected);
            return result;
        }
        result.options = options_;
        result.options.command = selected;
        if (selected == kHelpCommand) result.usage = UsageText(helpTopic_);
        return result;
    }

    // Only before a parse: CLI11 gives a parsed command's help for the program's.
    std::string Help(std::string_view command) {
        if (!command.empty() && FindCommand(command) != nullptr) {
            return app_.get_subcommand(std::string(command))->help(app_.get_name());
        }
        return app_.help();
    }

  private:
    std::string SelectedName() const {
        const auto selected = app_.get_subcommands();
        return selected.empty() ? std::string() : selected.front()->get_name();
    }

    // CLI11's own messages, in the words of this command line where it matters.
    static std::string MessageOf(const CLI::ParseError& e) {
        const std::string text = e.what();
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
            // "--players: 1 required N missing": the option came without its value.
            const size_t colon = text.find(':');
            if (text.starts_with("--") && colon != std::string::npos) {
                return text.substr(0, colon) + " needs a value";
            }
        }
        return text;
    }

    // What the arguments got wrong beyond single values: no command or an unknown one,
    // arguments no option took, options of another command, checks across options.
    std::string Check(const std::string& selected) {
        if (selected.empty()) {
            const std::vector<std::string> rest = app_.remaining();
            if (rest.empty()) return "no command given";
            return rest[0].starts_with("-") ? "unknown option '" + rest[0] + "'"
                                            : "unknown command '" + rest[0] + "'";
        }
        CLI::App* entry = app_.get_subcommand(selected);
        if (!firstError_.empty()) return firstError_;
        if (const std::vector<std::string> rest = entry->remaining(); !rest.empty()) {
            return Unexpected(selected, rest[0]);
        }
        if (selected == kHelpCommand) {
            if (!helpTopic_.empty() && FindCommand(helpTopic_) == nullptr) {
                return "unknown command '" + helpTopic_ + "'";
            }
            return "";
        }
        const Command* command = FindCommand(selected);
        if (command->check == nullptr) return "";
        return command->check(SetOf(selected), options_);
    }

    // An argument that `selected` does not take. An option of other commands names them:
    // "--out belongs to the balance command".
    std::string Unexpected(const std::string& selected, const std::string& argument) {
        if (!argument.starts_with("-")) return "unexpected argument '" + argument + "'";
        const std::string name = argument.substr(0, argument.find('='));
        std::vector<std::string> owners;
        for (const Command& command : Commands()) {
            if (command.name != selected && SetOf(command.name).HasOption(name)) {
                owners.emplace_back(command.name);
            }
        }
        if (owners.empty()) return "unknown option '" + argument + "'";
        return name + " belongs to the " + WordList(owners, " and ") +
               (owners.size() == 1 ? " command" : " commands");
    }

    CommandOptionSet& SetOf(std::string_view command) {
        for (size_t i = 0; i < Commands().size(); ++i) {
            if (Commands()[i].name == command) return sets_[i];
        }
        std::fprintf(stderr, "pinehunt: no command '%.*s' in the command list\n",
                     static_cast<int>(command.size()), command.data());
        std::abort();  // a programming error: only the names of Commands() come here
    }

    CLI::App app_;
    CommandLineOptions options_;
    std::string firstError_;
    std::deque<CommandOptionSet> sets_;  // one per command of Commands(), in that order
    std::string helpTopic_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Parser parser;
    return parser.Parse(args);
}

std::string UsageText(std::string_view command) {
    Parser parser;
    return parser.Help(command);
}

}  // namespace pinehunt
