/*
 * Declares the function that Low.cpp calls for its starting value.
 */
#pragma once
int Base();
