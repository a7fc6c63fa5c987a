// Labels that float over an object of the office for a few seconds.
#pragma once

struct Entity;

// Puts the text over the entity.
void AddFloatingLabel(const char *text, Entity *entity);
