#pragma once

#include "engine/EngineHost.h"
#include "engine/EngineState.h"

#include <QObject>
#include <QString>

namespace calc::face {

// Makes the face readable and usable by assistive technologies (screen readers): the 25 keys as
// buttons, the indicator as a read-only text, the controls over the face with their own names.
// Only a factory is installed here; the interfaces are built when a technology first asks for
// them, so a start without one pays nothing.
void installFaceAccessibility();

// The indicator as it is read out: the number with its sign, memory and E marks in words
// ("минус 12.5, память, переполнение").
QString spokenIndicator(const IndicatorValue& value);

// What a key does, in a few Russian words.
QString keyDescription(Key key);

// The window's side of the link: the window tells its accessible face what changed, once a
// technology has asked for the face (CalcWindow::attachAccessibleFace). A QObject so that the
// window's pointer to it clears itself when the face's interface goes.
class AccessibleFace : public QObject
{
public:
    // The indicator was drawn anew.
    virtual void indicatorShown() = 0;
};

} // namespace calc::face
