#pragma once

#include "face/CalcWindow.h"
#include "face/geometry/HitMap.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace calc::face::testing {

// A calculator window in a scratch program folder (with "Sys"), on a pinned 1920 x 1080 screen.
class FaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Sys")));
        window = std::make_unique<CalcWindow>(m_dir.path().toStdString());
        window->setScreenGeometryOverride(QRect(0, 0, 1920, 1080));
    }

    void showAtSize(int size)
    {
        window->ActionSizeExecute(size);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window point of a key's grid point (the keyboard's press point).
    QPoint keyPoint(std::string_view key) const
    {
        const auto p = gridPointOf(key, window->layout().width, window->layout().height);
        return QPoint(p->x, p->y + window->faceTop());
    }

    // A click on the face with real mouse events; the repeat guard and the blink are then run out,
    // as if time had passed.
    void click(std::string_view key)
    {
        const QPoint p = keyPoint(key);
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }

    void clickAll(const std::string& keys)
    {
        std::istringstream in(keys);
        std::string key;
        while (in >> key)
            click(key);
    }

    void settle()
    {
        window->bridge().repeatGuard().stop();
        if (window->bridge().blinkTimer().isActive()) {
            window->bridge().blinkTimer().stop();
            window->engine().BlinkTimerExpired();
        }
    }

    void setOptions(const std::function<void(FaceSettings&)>& change)
    {
        FaceSettings s = window->settings();
        change(s);
        window->applySettings(s);
    }

    QString programDir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    std::unique_ptr<CalcWindow> window;
};

} // namespace calc::face::testing
