#pragma once
// The game half's logging facade. Calls stay in the board, loader and hot-update code at no
// cost: release builds (NDEBUG) print only warnings and errors; debug builds print everything
// through the engine log, the colour forms wrapped in rich-text colour markup.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

class MyDebug {
  public:
    static void Log(std::string_view s);
    static void LogError(std::string_view s);
    static void LogWarning(std::string_view s);

    static void LogYellow(std::string_view s);
    static void LogBlue(std::string_view s);
    // Any value with a text form (streamable).
    template <class T>
    static void LogCyan(const T& s) {
        if (!IsEnabled()) return;
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            Colored("#00FFFF", std::string_view(s));
        } else {
            std::ostringstream text;
            text << s;
            Colored("#00FFFF", text.str());
        }
    }
    static void LogBrown(std::string_view s);
    static void LogDarkblue(std::string_view s);
    static void LogGreen(std::string_view s);
    static void LogRed(std::string_view s);
    static void LogViolet(std::string_view s);
    static void LogOrange(std::string_view s);

    // Whether the debug and colour lines print (warnings and errors always do). Defaults to
    // the build kind (off under NDEBUG); tests and developer builds may switch it at run time.
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    static void ResetToBuildDefault();
    static constexpr bool kPrintsByDefault =
#ifdef NDEBUG
        false;
#else
        true;
#endif

    // "<color=" + colour + ">" + s + "</color>", the markup every colour form uses.
    static std::string ColorMarkup(std::string_view colour, std::string_view s);

  private:
    static void Colored(std::string_view colour, std::string_view s);
};
