#pragma once
// Drawing into a render texture from code, one quad at a time, the way the
// painter stamps its brush:
//
//     ImmediateDraw::SetRenderTarget(&target);
//     ImmediateDraw::PushMatrix();
//     ImmediateDraw::LoadOrtho();                  // 0..1 covers the whole target
//     ImmediateDraw::SetPass(material, 0);         // "_MainTex" and "_Color"
//     ImmediateDraw::Begin();
//     ImmediateDraw::TexCoord2(0, 0); ImmediateDraw::Vertex3(left, bottom, 0); ...  // four corners
//     ImmediateDraw::End();
//     ImmediateDraw::PopMatrix();
//
// Vertices go through the current matrix into the target's normalized
// coordinates (-1..1, as a projection leaves them); every four make a quad,
// drawn with the material of the last SetPass. Main thread only.

#include "engine/render/RenderTexture.h"

class Material;

namespace ImmediateDraw {

// The texture later quads go into; nothing draws nowhere.
void SetRenderTarget(RenderTexture* target);
RenderTexture* RenderTarget();

// Saves and restores the current matrix.
void PushMatrix();
void PopMatrix();
// An orthographic projection that maps 0..1 on x and y to the whole target.
void LoadOrtho();
// Back to no projection: vertices are the target's -1..1 coordinates.
void LoadIdentity();

// The material of the next quads: its "_MainTex" (white when unset) tinted by
// its "_Color". Only pass 0 exists; false (logged) for another.
bool SetPass(const Material& material, int pass);

void Begin();
void TexCoord2(float u, float v);
void Vertex3(float x, float y, float z);
// Draws the quads given since Begin; a last incomplete quad is dropped.
void End();

} // namespace ImmediateDraw
