#pragma once

#include "res/stroke.h"

#include <vector>

// Every picture of the program as a recipe, keyed by resource number.
std::vector<PictureRecipe> PictureRecipes();
