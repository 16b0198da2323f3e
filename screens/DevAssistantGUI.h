#pragma once
// The developer overlay of the board, in builds with developer tools only: a grid of debug-GUI
// buttons over the game (time-scale presets, move and level changes, board tests) behind a
// switch in the top-left corner. It draws nothing unless the packaged switch
// ConfigDev::IsTimeScale is on.
#ifndef NDEBUG

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/GUI.h"
#include "framework/MyComponent.h"

class GameControll;

class DevAssistantGUI : public MyComponent {
  public:
    int curSceneId = 0;  // not used
    int 水平个数 = 4;    // columns
    int 竖直个数 = 24;   // rows
    int x = 0, y = 0;    // cell pitch, screen units
    int w = 0, h = 0;    // button size
    int index = 0;       // the cell the next control takes
    bool isHide = true;
    engine::GUIStyle fontStyle;

    // One button of the grid, in drawing order from the second row.
    struct Control {
        const char* label;
        std::function<void(GameControll&)> action;
    };
    static const std::vector<Control>& Controls();

    void OnStart() override;
    void OnGUI() override;

    // Lays the grid out over a screen of `width` x `height` screen units.
    void Layout(int width, int height);
    void Button(const std::function<void()>& fun, const std::string& buttonDes,
                const std::string& log = {});
    void ButtonSwitch(const std::function<void()>& fun, const std::string& buttonDes,
                      const std::string& log = {});
    engine::Rect getPos(int index) const;

  private:
    void Draw(engine::Rect rect, const std::function<void()>& fun, const std::string& buttonDes,
              const std::string& log);
};

#endif  // NDEBUG
