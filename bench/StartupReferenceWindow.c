/* The start-up benchmark's reference: the least a program does to show a
 * frame, an 800 by 600 SDL window presented once. It prints the time from its
 * process's start to that present, as the game does for its main menu. */

#define _GNU_SOURCE
#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double MillisecondsSinceProcessStart(void)
{
    char text[1024] = {0};
    FILE* stat = fopen("/proc/self/stat", "r");
    if (stat == NULL)
        return -1;
    const size_t read = fread(text, 1, sizeof text - 1, stat);
    fclose(stat);
    text[read] = '\0';
    const char* field = strrchr(text, ')');
    if (field == NULL)
        return -1;
    unsigned long long startTicks = 0;
    /* Field 3 follows the parenthesis; the start time is field 22. */
    for (int index = 3; index <= 22 && field != NULL; ++index) {
        field = strchr(field + 1, ' ');
        if (field != NULL && index == 22)
            startTicks = strtoull(field + 1, NULL, 10);
    }
    struct timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
    return nowMs - (double)startTicks * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

int main(void)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("Start-up reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                                          600, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window != NULL ? SDL_CreateRenderer(window, -1, 0) : NULL;
    if (renderer == NULL)
        return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    printf("Start-up: %.1f ms to the first frame\n", MillisecondsSinceProcessStart());
    fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
