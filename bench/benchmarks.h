// The benchmark cases, registered by main in the order they print.
#pragma once

// Makes every page and reads each once, so that no case pays for growing the
// heap to the size the biggest page needs: whichever ran first would be
// slower for it, and its ratio wrong.
void warmup();

void registerreadnews();
void registerdecodepage();
void registerannouncenew();
void registerpass();
