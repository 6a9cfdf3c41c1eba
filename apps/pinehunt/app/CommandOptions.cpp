/*
 * Turns option declarations into CLI11 options whose callbacks check the text and store the value.
 * Options with a value end up in AddChecked: the numbers get there through Add, which wraps a
 * yes-or-no test in a standard message, while the paths bring their own message. A target is
 * written only once its value has passed, and a refusal goes into an error string that the caller
 * owns. Flags have nothing to check and register directly. The declared names are also kept in a
 * list, which HasOption searches without asking the parser.
 */
#include "app/CommandOptions.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pinehunt {

namespace {

// from_chars skips no spaces and takes no plus sign, and the end test refuses leftovers such as
// "8x". A number too large for T comes back as an error, not wrapped.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// strtod must use up the whole text, and exponents count: "1e2" is 100. The finite test refuses
// "inf", "nan" and overflows such as "1e999". `out` is written even when the result is false, so
// callers pass a local.
bool ParseDecimal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// The wording must follow the range that is checked. From 0 to the type's maximum, "a whole
// number" loses its article and becomes "a non-negative whole number"; otherwise both limits are
// spelled out.
template <typename T>
std::string WholeTakes(std::string_view noun, T min, T max) {
    if (min == 0 && max == std::numeric_limits<T>::max()) {
        return "a non-negative " + std::string(noun.starts_with("a ") ? noun.substr(2) : noun);
    }
    return fmt::format("{} from {} to {}", noun, min, max);
}

}  // namespace

CommandOptionSet::CommandOptionSet(CLI::App& command, std::string& firstError)
    : command_(command), firstError_(firstError) {}

void CommandOptionSet::AddChecked(std::string_view name, std::string_view valueName,
                                  std::string_view help,
                                  std::function<std::string(const std::string&)> check) {
    // The callback captures the string itself and not `this`, so it does not depend on the set.
    std::string& firstError = firstError_;
    // The parser gives one value (the last of repeated ones); a refused value is recorded,
    // never thrown, so that the message is the option's own.
    auto callback = [&firstError, check = std::move(check)](const CLI::results_t& values) {
        const std::string value = values.empty() ? std::string() : values.back();
        // The check runs even when an earlier option has failed, so a later good value is still
        // stored; only its message would be dropped.
        if (std::string error = check(value); !error.empty() && firstError.empty()) {
            firstError = std::move(error);
        }
        // Returning false would make CLI11 raise its own conversion error in place of the recorded
        // message.
        return true;
    };
    names_.emplace_back(name);
    command_.add_option(std::string(name), std::move(callback), std::string(help))
        ->type_name(std::string(valueName))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void CommandOptionSet::Add(std::string_view name, std::string_view valueName, std::string_view help,
                           std::function<bool(const std::string&)> apply, std::string takes) {
    // The name is copied into a string because the check runs during the parse, when the caller's
    // view may no longer be valid.
    AddChecked(name, valueName, help,
               [option = std::string(name), apply = std::move(apply),
                takes = std::move(takes)](const std::string& value) {
                   if (apply(value)) return std::string();
                   return option + " takes " + takes + ", not '" + value + "'";
               });
}

void CommandOptionSet::WholeNumber(std::string_view name, std::string_view valueName,
                                   std::string_view help, int& target, int min, int max,
                                   std::string_view noun) {
    Add(
        name, valueName, help,
        [&target, min, max](const std::string& text) {
            // Parsed into a local so that a number outside the range never reaches the field: with
            // limits 1 and 1024, "2000" parses well and is still refused.
            int value = 0;
            if (!ParseWhole(text, value) || value < min || value > max) return false;
            target = value;
            return true;
        },
        WholeTakes(noun, min, max));
}

void CommandOptionSet::WholeNumber(std::string_view name, std::string_view valueName,
                                   std::string_view help, uint64_t& target, uint64_t min,
                                   uint64_t max, std::string_view noun) {
    Add(
        name, valueName, help,
        [&target, min, max](const std::string& text) {
            // With an unsigned type from_chars accepts no minus sign, so "-1" is refused and does
            // not wrap to a huge value.
            uint64_t value = 0;
            if (!ParseWhole(text, value) || value < min || value > max) return false;
            target = value;
            return true;
        },
        WholeTakes(noun, min, max));
}

void CommandOptionSet::Decimal(std::string_view name, std::string_view valueName,
                               std::string_view help, double& target, double min, double max,
                               bool aboveMin, std::string_view noun) {
    Add(
        name, valueName, help,
        [&target, min, max, aboveMin](const std::string& text) {
            double value = 0;
            if (!ParseDecimal(text, value)) return false;
            // With `aboveMin` the lower limit itself is refused: for a minimum of 0, "0" fails and
            // "0.5" passes. The upper limit is allowed in both forms.
            if (aboveMin ? !(value > min) : !(value >= min)) return false;
            if (value > max) return false;
            target = value;
            return true;
        },
        aboveMin ? fmt::format("{} above {} and up to {}", noun, min, max)
                 : fmt::format("{} from {} to {}", noun, min, max));
}

// Only an empty name is refused; whether the path exists is not looked at here.
void CommandOptionSet::Path(std::string_view name, std::string_view valueName,
                            std::string_view help, std::filesystem::path& target,
                            std::string_view what) {
    AddChecked(name, valueName, help,
               [&target, need = std::string(name) + " needs " +
                                std::string(what)](const std::string& value) {
                   if (value.empty()) return need;
                   target = value;
                   return std::string();
               });
}

// Assigning gives the optional a value, so an option that is absent or refused leaves it as it
// was, and the command can tell that no file was asked for.
void CommandOptionSet::Path(std::string_view name, std::string_view valueName,
                            std::string_view help, std::optional<std::filesystem::path>& target,
                            std::string_view what) {
    AddChecked(name, valueName, help,
               [&target, need = std::string(name) + " needs " +
                                std::string(what)](const std::string& value) {
                   if (value.empty()) return need;
                   target = value;
                   return std::string();
               });
}

// Bypasses AddChecked, so it has to record the name itself or HasOption would miss it. The
// callback can only turn the field on.
void CommandOptionSet::Flag(std::string_view name, std::string_view help, bool& target) {
    names_.emplace_back(name);
    command_.add_flag_callback(
        std::string(name), [&target] { target = true; }, std::string(help));
}

// A name that was not declared gives false, not an exception. An option whose value was refused
// still counts as given.
bool CommandOptionSet::Given(std::string_view name) const {
    const CLI::Option* option = command_.get_option_no_throw(std::string(name));
    return option != nullptr && option->count() > 0;
}

// Names are compared as declared, dashes included.
bool CommandOptionSet::HasOption(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// `last` goes before the final word only, so two words are joined by it alone. One word comes back
// unchanged and an empty list gives an empty text.
std::string WordList(const std::vector<std::string>& words, std::string_view last) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? std::string(last) : std::string(", ");
        text += words[i];
    }
    return text;
}

}  // namespace pinehunt
