// The one temporary folder of a test: made fresh under /tmp (mkdtemp) and
// removed with all it holds, read-only parts too, when the test ends; kept
// (its path printed) when the test failed, for the files it names.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::string string() const { return folder.string(); }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

  private:
    std::filesystem::path folder;
};

} // namespace testing_support
