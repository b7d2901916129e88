// Opaque handle types with which portable code names Win32 objects. In the
// win tree they are the same pointers as the Win32 handles (HWND, HMODULE,
// HFONT, ...) and are cast at the Win32 boundary; in the native tree they are
// never dereferenced.
#pragma once

struct WindowObject;
struct ModuleObject;
struct HookObject;
struct FontObject;
struct BrushObject;
struct DeviceContextObject;
struct MovableBlock;

using WindowHandle = WindowObject*;
using ModuleHandle = ModuleObject*;
using HookHandle = HookObject*;
using FontHandle = FontObject*;
using BrushHandle = BrushObject*;
using DeviceContextHandle = DeviceContextObject*; // HDC
// Movable memory of the base library; the same type in both builds.
using MemHandle = MovableBlock*;
