/*
 * Makes a fresh directory in the constructor and deletes its tree in the destructor; an empty path
 * marks a creation that failed and leaves nothing to remove.
 */
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        return;
    }
    folder = pattern;
}

TempFolder::~TempFolder() {
    if (folder.empty()) {
        return;
    }
    if (::testing::Test::HasFailure()) {
        std::printf("kept %s\n", folder.c_str());
        return;
    }
    std::error_code ec;
    // A directory gets owner permissions when visited, before the iterator opens it to descend:
    // without them its entries could be neither listed nor unlinked.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

} // namespace testing_support
