/*
 * Makes a uniquely named directory before each test and deletes it afterwards, with helpers to
 * list and read what the test left there.
 */
#include "ScratchDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "outputs-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory";
    dir = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Without write and search permission for the owner, remove_all could not delete the entries.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir, ignored);
}

std::vector<std::string> ScratchDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ScratchDir::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
