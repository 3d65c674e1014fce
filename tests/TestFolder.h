#pragma once
// A scratch folder of the running test's own. ctest runs tests side by side
// in separate processes, and two checkouts may run the same test at once, so
// two tests must never share a folder (its store would be locked by the
// other): the name holds the process, the suite and the test, and a
// parameterised test's "/N" becomes "_N" so that its cases are not nested
// under one shared parent.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include <unistd.h>

inline std::filesystem::path TestFolder(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() / name;
}
