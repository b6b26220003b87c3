#pragma once

#include <QString>
#include <QStringList>

namespace motifs {

/// What Qt's own command-line options (those QGuiApplication, QApplication and the X11
/// platform read, with one dash or two) make of the argument at `index`.
struct QtOption {
    enum class Kind {
        None,          // not one of Qt's options
        Whole,         // the option alone, or with its value after '=' (-style=fusion)
        With_Value,    // the option, and its value in the next argument (-style fusion)
        Missing_Value, // an option that takes a value, with none after it
    };
    Kind kind = Kind::None;

    /// How many arguments the option takes up: 0, 1 or 2.
    int length() const { return kind == Kind::With_Value ? 2 : kind == Kind::Whole ? 1 : 0; }
};

QtOption qt_option_at(const QStringList& arguments, qsizetype index);

} // namespace motifs
