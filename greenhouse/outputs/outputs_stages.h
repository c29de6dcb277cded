// Plugs this folder's steps of the greenhouse inference into the window.
#pragma once

void registerGreenhouseOutputs();
