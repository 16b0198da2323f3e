#pragma once
// The board's object templates and scene: the piece carrier "GridPrefab", the two background
// tiles with their border pieces, one view template per sprite of the "board" art atlas, the
// effect templates (board/BoardEffects.h), and a builder that puts the controller, its board
// roots, the pools and the HUD into a scene (the screens' template "PanelGame" when one is
// registered, else a bare HUD).
#include <string>

#include "engine/core/Transform.h"

class GameControll;

// The objects BuildBoardObjects made.
struct BoardObjects {
    GameControll* controller = nullptr;
    engine::Transform* boardRoot = nullptr;
};

// Registers the board's templates; templates registered earlier under the same names (by
// the screens) are kept. Safe to call more than once.
void RegisterBoardTemplates();

// Builds the board's objects in the active scene: the scheduler and the effect pool when the
// scene has none, gameConstData, the board root with its background and eight layer roots,
// a bare HUD and the controller wired to them. The board root sits at `boardWorldY`.
BoardObjects BuildBoardObjects(float boardWorldY = -0.4f);

// A whole scene for the board alone: a camera when there is none, then BuildBoardObjects.
void BuildBoardScene();
// The scene name BuildBoardScene is registered under by RegisterBoardScene.
inline constexpr const char* kBoardSceneName = "BoardScene";
void RegisterBoardScene();

// Starts level `level` on the scene's controller: at once when the controller is running,
// else once it has begun (the next frame). False when the scene has no controller.
bool StartBoardLevel(int level);
