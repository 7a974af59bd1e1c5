// The data files of the tests (tests/data/): where one is, and its bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string DataPath(const std::string& Name) {
    return (std::filesystem::path(__FILE__).parent_path() / "data" / Name).string();
}

inline std::string FileBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}
