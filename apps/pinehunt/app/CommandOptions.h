#pragma once
// The options of one command, declared to the command-line parser with their checks.
//
// A command declares each option once: its name, the value's name and the help line, the
// field it sets and what a good value is. The parser reads every argument first and then
// hands each option's value to its check in the order the command declared them; a value
// that fails its check records the option's message ("--players takes a whole number from
// 1 to 8, not '9'") and leaves the field as it was. Only the first message is kept; the
// parser reports it instead of running the command. When an option is given twice, the
// last value counts.
//
// Lifetime: the fields given here and the set itself must outlive the parse.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace pinehunt {

class CommandOptionSet {
  public:
    // `command` is the parser's entry of the command; `firstError` collects the first
    // failed check of the whole command line (shared by all commands).
    CommandOptionSet(CLI::App& command, std::string& firstError);

    // The general form: `apply` takes the text of the value and returns false when it is
    // not good; the message is then "<name> takes <takes>, not '<value>'".
    void Add(std::string_view name, std::string_view valueName, std::string_view help,
             std::function<bool(const std::string&)> apply, std::string takes);

    // A whole number in [min, max], written without sign, fraction or spaces. `noun` names
    // it in the message: "a whole number from 1 to 8", "whole milliseconds from 0 to 2000";
    // from 0 without upper limit: "a non-negative whole number".
    void WholeNumber(std::string_view name, std::string_view valueName, std::string_view help,
                     int& target, int min, int max, std::string_view noun = "a whole number");
    void WholeNumber(std::string_view name, std::string_view valueName, std::string_view help,
                     uint64_t& target, uint64_t min, uint64_t max,
                     std::string_view noun = "a whole number");

    // A finite decimal number in [min, max], or in (min, max] when `aboveMin`:
    // "a number above 0 and up to 600", "a percentage from 0 to 90".
    void Decimal(std::string_view name, std::string_view valueName, std::string_view help,
                 double& target, double min, double max, bool aboveMin,
                 std::string_view noun = "a number");

    // A file or folder name that is not empty; the message is "<name> needs <what>".
    void Path(std::string_view name, std::string_view valueName, std::string_view help,
              std::filesystem::path& target, std::string_view what);
    void Path(std::string_view name, std::string_view valueName, std::string_view help,
              std::optional<std::filesystem::path>& target, std::string_view what);

    // An option without value: present sets `target` to true.
    void Flag(std::string_view name, std::string_view help, bool& target);

    // Whether the command line gave the option (after the parse).
    bool Given(std::string_view name) const;
    // The options declared here, in their order.
    bool HasOption(std::string_view name) const;
    const std::vector<std::string>& OptionNames() const { return names_; }

    CLI::App& command() { return command_; }

  private:
    void AddChecked(std::string_view name, std::string_view valueName, std::string_view help,
                    std::function<std::string(const std::string&)> check);

    CLI::App& command_;
    std::string& firstError_;
    std::vector<std::string> names_;
};

// "a, b or c" with `last` " or ", "a, b and c" with " and ".
std::string WordList(const std::vector<std::string>& words, std::string_view last);

}  // namespace pinehunt
