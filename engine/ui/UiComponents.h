#pragma once
// Registers the UI toolkit's component types with the component registry, so
// prefabs name them: Canvas, CanvasGroup, RectMask, Image, RadialFill, Text,
// Button, Toggle, InputField, ScrollRect, HorizontalLayoutGroup,
// VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter, LayoutElement.
void RegisterUiComponents();
