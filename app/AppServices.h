#pragma once
// What the executable connects before its first scene: the SDK panels and reward features
// that fill the SDK's seams, the ad networks, the stand-ins of the outside services and the
// game's scenes.
void InstallAppServices();
