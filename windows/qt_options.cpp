#include "windows/qt_options.h"

#include <array>
#include <string_view>

namespace motifs {

namespace {

using namespace std::string_view_literals;

// The options Qt's documentation lists for QGuiApplication and QApplication, and those the X11
// platform reads, without their leading dash. Those that take a value take it in the next
// argument; the few marked take it after '=' too.
struct Known {
    std::string_view name;
    bool takes_value;
    bool value_after_equals;
};
constexpr std::array Qt_Options{
    Known{"platform"sv, true, false},
    Known{"platformpluginpath"sv, true, false},
    Known{"platformtheme"sv, true, false},
    Known{"plugin"sv, true, false},
    Known{"qwindowgeometry"sv, true, false},
    Known{"qwindowicon"sv, true, false},
    Known{"qwindowtitle"sv, true, false},
    Known{"session"sv, true, false},
    Known{"reverse"sv, false, false},
    Known{"style"sv, true, true},
    Known{"stylesheet"sv, true, true},
    Known{"widgetcount"sv, false, false},
    Known{"qmljsdebugger"sv, false, true},
    // X11 (xcb)
    Known{"display"sv, true, false},
    Known{"geometry"sv, true, false},
    Known{"title"sv, true, false},
    Known{"icon"sv, true, false},
    Known{"name"sv, true, false},
    Known{"visual"sv, true, false},
    Known{"nograb"sv, false, false},
    Known{"dograb"sv, false, false},
    Known{"sync"sv, false, false},
};

} // namespace

QtOption qt_option_at(const QStringList& arguments, qsizetype index) {
    const QString& argument = arguments.at(index);
    // Qt reads --style as -style.
    const qsizetype dashes = argument.startsWith(u"--") ? 2 : argument.startsWith(u'-') ? 1 : 0;
    if (dashes == 0 || argument.size() == dashes) {
        return {};
    }
    const QString option = argument.mid(dashes);
    const qsizetype equals = option.indexOf(u'=');
    const QString name = equals < 0 ? option : option.left(equals);
    for (const Known& known : Qt_Options) {
        if (name != QLatin1StringView(known.name.data(), known.name.size())) {
            continue;
        }
        if (equals >= 0) {
            return {known.value_after_equals ? QtOption::Kind::Whole : QtOption::Kind::None};
        }
        if (!known.takes_value) {
            return {QtOption::Kind::Whole};
        }
        return {index + 1 < arguments.size() ? QtOption::Kind::With_Value
                                             : QtOption::Kind::Missing_Value};
    }
    return {};
}

} // namespace motifs
