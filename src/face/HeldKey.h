#pragma once

#include "face/geometry/HitMap.h"

#include <optional>
#include <utility>

namespace calc::face {

// The key the pressed look is drawn on: the last key a press hit, held down from the press (by
// the mouse or a computer key) to its release. A press beside the keys keeps the last key but
// holds nothing, so that its release draws nothing up.
class HeldKey
{
public:
    void hold(Key key)
    {
        m_key = keyRectOf(key);
        m_held = true;
    }
    void pressBeside() { m_held = false; }
    // The release: true when a key was held, whose pressed look is then to be drawn off.
    bool letGo() { return std::exchange(m_held, false); }

    const std::optional<KeyRect>& key() const { return m_key; }
    bool held() const { return m_held; }

private:
    std::optional<KeyRect> m_key;
    bool m_held = false;
};

} // namespace calc::face
