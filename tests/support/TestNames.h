#pragma once
// Readable, stable names for parameterised tests. GoogleTest takes only letters, digits and
// '_' in a name; a label such as "cautious coward flees on sight" becomes
// "cautious_coward_flees_on_sight". The same label gives the same name at every discovery.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace pinehunt::testing {

inline std::string TestName(std::string_view label) {
    std::string name(label);
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name.empty() ? std::string("_") : name;
}

// A name generator reading one label member of the parameter:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), NameBy(&Case::what));
template <typename Param, typename Label>
auto NameBy(Label Param::*label) {
    return [label](const ::testing::TestParamInfo<Param>& info) {
        return TestName(info.param.*label);
    };
}

}  // namespace pinehunt::testing
