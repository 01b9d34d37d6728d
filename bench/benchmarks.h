// The benchmark cases, registered by main in the order they print.
#pragma once

void registerreadnews();
void registerdecodepage();
void registerannouncenew();
void registerpass();
