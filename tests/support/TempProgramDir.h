/*
 * Gives a test an empty program folder under the system's temporary directory, and helpers that
 * write and read files there byte for byte. The constructor and the destructor share one removal
 * routine, so leftovers under the same name go before the test as well as after it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TestSystem.h"

namespace calc::test {

// A scratch program folder with its "Sys" folder, removed at the end of the test.
class TempProgramDir
{
public:
    TempProgramDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "calc_shell_test_" + std::to_string(currentProcessId());
        // Two objects alive in one test get the same name, and the second would empty the first's
        // folder.
        if (info)
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        // Parameterized tests have slashes in their names: "Ini/Read" with "Keeps/0" ends as
        // "_Ini_Read_Keeps_0", one folder instead of nested ones.
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        dir = std::filesystem::temp_directory_path() / name;
        removeTree(dir);
        std::filesystem::create_directories(dir / "Sys");
    }
    ~TempProgramDir() { removeTree(dir); }
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    std::filesystem::path ini() const { return dir / "Sys" / "sys.ini"; }

    static void writeBytes(const std::filesystem::path& file, const std::string& bytes)
    {
        // Binary mode keeps line ends as given on Windows too.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string readBytes(const std::filesystem::path& file)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir;

private:
    // Windows removes no read-only file: the tests' read-only files are made writable first.
    static void removeTree(const std::filesystem::path& root)
    {
        std::error_code ec;
        // A missing root sets ec, so the loop is skipped.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Kept apart from ec, so one refused entry does not end the walk.
            std::error_code ignored;
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                         ignored);
        }
        std::filesystem::remove_all(root, ec);
    }
};

} // namespace calc::test
