#include <QApplication>

#include <gtest/gtest.h>

namespace {

// One QApplication for every test of a widget test program: widgets, fonts and pictures need it
// before they are created. Linked into each such program as a source file, so that the
// environment registers itself.
class QtApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "calc_widget_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
