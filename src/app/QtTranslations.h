#pragma once

namespace calc {

// Qt's own texts (the file chooser, the standard buttons, the context menus of text fields) in
// Russian, from Qt's translation built into the program, so that it needs no translation package
// on the machine. Needs the application object; a second call does nothing.
void installQtTranslations();

} // namespace calc
