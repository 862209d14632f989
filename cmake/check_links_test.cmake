# Proves the link check (check_links.cmake) finds a reference up the floors
# that no include shows: compiles a few planted files, each declaring by hand
# what it uses, into objects named as the build names them, and expects the
# check to name exactly the five that run up (a call, an extern table, a
# procedure of the program entry, a weak definition that a higher floor's
# strong one overrides and a call to it from a floor between) and none of the
# references it must let pass (down a floor, to a sibling, to a function a
# lower floor defines too, to the C library).
# Usage: cmake -DSRC=<repo> -DCXX=<compiler> [-DNM=nm] -DWORK=<scratch folder> -P check_links_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})

set(objects "")
set(failures "")
# Writes src/<rel> and compiles it to the object the build would name.
function(plant rel text)
  file(WRITE ${WORK}/src/${rel} "${text}")
  set(obj ${WORK}/zz.dir/src/${rel}.o)
  get_filename_component(dir ${obj} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CXX} -std=c++20 -O0 -c ${WORK}/src/${rel} -o ${obj}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    set(failures "${failures}  src/${rel} did not compile:\n${err}\n" PARENT_SCOPE)
  endif()
  set(objects "${objects}${obj}\n" PARENT_SCOPE)
endfunction()

# A screen's procedure called from the simulation through a declaration
# written by hand; the C library's puts is not ours to judge.
plant(sim/zz_call.cpp [=[
#include <cstdio>
void zz_screen_refresh();
void zz_sim_step() { std::puts("step"); zz_screen_refresh(); }
]=])
plant(hud/zz_screen.cpp [=[
void zz_sim_step();
void zz_screen_refresh() {}
void zz_screen_frame() { zz_sim_step(); }
]=])
# A table the shell defines, read from the state floor.
plant(state/zz_table.cpp [=[
struct Zz_Hooks { void (*save)(); };
extern const Zz_Hooks zz_hooks;
void zz_state_save() { if (zz_hooks.save) zz_hooks.save(); }
]=])
plant(shell/zz_hooks.cpp [=[
struct Zz_Hooks { void (*save)(); };
extern const Zz_Hooks zz_hooks;
const Zz_Hooks zz_hooks = {nullptr};
]=])
# A procedure of the program entry (directly in src/: the top) called from core.
plant(core/zz_base.cpp [=[
void zz_entry_report();
void zz_core_fail() { zz_entry_report(); }
]=])
plant(zz_main.cpp [=[
void zz_entry_report() {}
]=])
# Siblings on one floor.
plant(zones/zz_zone.cpp [=[
int zz_plan_price(int);
int zz_zone_cost(int n) { return zz_plan_price(n) + 1; }
]=])
plant(planning/zz_plan.cpp [=[
int zz_plan_price(int n) { return 2 * n; }
]=])
# An inline function that core and draw both emit: the reference from world
# reaches core's.
plant(core/zz_inline.cpp [=[
inline int zz_twice(int x) { return 2 * x; }
int (*zz_core_twice)(int) = zz_twice;
]=])
plant(draw/zz_inline.cpp [=[
inline int zz_twice(int x) { return 2 * x; }
int (*zz_draw_twice)(int) = zz_twice;
]=])
plant(world/zz_world.cpp [=[
int zz_twice(int);
int zz_world_double(int x) { return zz_twice(x); }
]=])
# A weak default in world that a screen's strong definition replaces at link:
# world's own call and the simulation's both reach the screen.
plant(world/zz_weak.cpp [=[
__attribute__((weak)) int zz_weak_answer() { return 0; }
int zz_world_ask() { return zz_weak_answer(); }
]=])
plant(hud/zz_strong.cpp [=[
int zz_weak_answer() { return 42; }
]=])
plant(sim/zz_ask.cpp [=[
int zz_weak_answer();
int zz_sim_ask() { return zz_weak_answer(); }
]=])
file(WRITE ${WORK}/objects.txt "${objects}")

if(NOT failures)
  set(nm_arg "")
  if(NM)
    set(nm_arg -DNM=${NM})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJECTS=${WORK}/objects.txt ${nm_arg} -P ${SRC}/cmake/check_links.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  foreach(up "src/sim/zz_call.cpp \\(floor 5\\) refers to [^ ]*zz_screen_refresh[^ ]*, defined on floor 11 \\(src/hud/zz_screen.cpp\\)"
             "src/state/zz_table.cpp \\(floor 8\\) refers to zz_hooks, defined on floor 12 \\(src/shell/zz_hooks.cpp\\)"
             "src/core/zz_base.cpp \\(floor 1\\) refers to [^ ]*zz_entry_report[^ ]*, defined on floor 12 \\(src/zz_main.cpp\\)"
             "src/world/zz_weak.cpp \\(floor 4\\) refers to [^ ]*zz_weak_answer[^ ]*, defined on floor 11 \\(src/hud/zz_strong.cpp\\) and its own weak one"
             "src/sim/zz_ask.cpp \\(floor 5\\) refers to [^ ]*zz_weak_answer[^ ]*, defined on floor 11 \\(src/hud/zz_strong.cpp\\) and only a weak one lower")
    if(rc EQUAL 0 OR NOT out MATCHES "${up}")
      string(APPEND failures "  not caught: ${up}\n")
    endif()
  endforeach()
  string(REGEX MATCHALL " refers to " named "${out}")
  list(LENGTH named n)
  if(NOT n EQUAL 5)
    string(APPEND failures "  ${n} references named where 5 run up:\n${out}\n")
  endif()
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "The link check is wrong:\n${failures}")
endif()
