// Takes a picture of the running game: the real init, frame, event and
// cleanup callbacks in a window (headless with SDL_VIDEODRIVER=offscreen,
// real OpenGL through Mesa), a short script of input events, and the last
// frame written as a PNG.
//
//   frame_shot OUT.png [--frames N] [--region NAME] [--keys "SCRIPT"] [--battle F]
//                      [--report FILE.json] [--game DIR] [--width W --height H] [--scenario FILE.cmp [--continue]]
//                      [--sandbox] [--roster TOOL,TOOL,...] [--console "LINE@F;..."]
//                      [--plan-roster TOOL,...] [--until-shots] [--turbo N]
//                      [--coop-host PORT] [--coop-join ADDR] [--coop-code CODE] [+connect_lobby ID]
//                      [--coop-hold N]
//
// --frames   frames to run (default 300); the last one is the picture
// --region   the place to load at start-up, in place of config.ini's [osm] region
//            ("neubrandenburg" is the bundled city, read from the place cache)
// --keys     input events, words ACTION@FRAME with frames counted from 0:
//              key:NAME@F (a key-binding name: SPACE, SHIFT+W, F9, _7 ...),
//              click:X,Y@F  rclick:X,Y@F  mclick:X,Y@F  move:X,Y@F  wheel:+N@F
//              (a click moves the mouse to its point first, as a real one does),
//              down:NAME@F and up:NAME@F hold a key or MOUSE_LEFT/RIGHT/MIDDLE
//              (pressed where the mouse is) from one frame to another,
//              type:TEXT@F types TEXT's characters ("%20" a blank),
//              drop:PATH@F drops the file PATH on the window ("%20" a blank)
//            e.g. "wheel:+2@120 key:T@150 click:640,400@160" (pixels from the top left);
//            a tilt: "move:640,400@200 down:LEFT_ALT@201 down:MOUSE_MIDDLE@202
//            move:640,300@203 up:MOUSE_MIDDLE@204 up:LEFT_ALT@205";
//            world words take world metres, made pixels through the camera at
//            their frame: wclick:X,Y@F wrclick:X,Y@F wmove:X,Y@F, wdown:X,Y@F and
//            wup:X,Y@F (a left drag), look:X,Y@F (the camera centres there); a
//            point off the window fails the run; wait:end@F, wait:install@F,
//            wait:coop@F, wait:perftest@F and wait:idle@F hold later words until
//            the battle ends / the map install ends / the co-op peer has greeted
//            / the performance test is done / the play screen's openings are
//            over (camera intro, the tutorial panel's arrival, a map welcome
//            still to come: they run on the clock and swallow clicks, so a slow
//            run, e.g. two games at once, waits for them; a map welcome that
//            opens then is closed with key:N, and a second wait:idle two
//            frames later covers the panel that arrives after it); a wait for
//            what cannot come (wait:install, wait:idle or wait:end off the play
//            screen with nothing loading, e.g. --scenario on a locked
//            campaign) fails the run after 600 frames:
//            "wait:install@1 wait:idle@2 key:N@3 wait:idle@5 key:B@6 ..."
// --scenario starts a campaign or scenario file (its map from the game's maps
//            folder, its name the progress key) as the menu starts an entry
// --continue with --scenario: continues its saved run as CONTINUE does; in a
//            co-op session once the partner has greeted
// --battle   presses READY at frame F (counted from the frame the map is installed)
// --console  developer console lines run at frames counted like --battle's,
//            with the mouse's world point as the cursor (move it there first):
//            "unlock next 2@10;unlock status@12"
// --turbo    each frame of a running, unpaused battle also steps it as N - 1
//            more frames of 1/20 s would at the game speed in force (the
//            simulation thread and the frame budget are off for the run), so a long battle reaches
//            its end in fewer frames, e.g. the end screen of the bundled city:
//            --battle 10 --turbo 8 --keys "wait:install@1 key:SPACE@16 key:F4@30
//            wait:end@40" --frames 100
// --until-shots  from the last frame on, the run goes on (at most 900 frames
//            more) until a round, rail beam or lobbed shell (mid-flight) is in flight in the camera's view,
//            and pictures that frame
// --sandbox  sandbox play: every battle ability is usable without waiting and
//            its stock never runs out (a tool stays in hand after each use);
//            in battle the slot keys _1 .. _6 and T arm the airstrike, nuke, fire
//            bomb, cruise missile, cluster bomb, stun gas and gunship
// --roster   with --sandbox: the battle bar's slots (up to seven tool names as
//            the settings spell them, e.g. APC,Bus,Dozer,Tank) in place of the
//            strikes
// --plan-roster  the planning bar's slots (up to seven tool names, e.g.
//            Garrison,C4,Battleship), whatever the progress has unlocked
// --report   the last frame's state as JSON. Keys (later work adds keys, never
//            renames these):
//              screen     the screen or dialog on top ("Play", "pause menu",
//                         "welcome", "difficulty picker", ...)
//              phase      "planning", "battle" or "ended"
//              money      the stage's money
//              world      {w_m, h_m}: the world's size in metres
//              view       {x0, y0, x1, y1}: the ground box the camera shows, metres
//              zones      [{corners [[x, y]...], area_m2, wall_m, price, levels,
//                         value}]: every zone record; wall_m is its outline's
//                         length, price what it would cost placed alone now (fee,
//                         walls, land), levels its edges' fortify levels, value
//                         what deleting it would refund
//              gates      [[x, y]...]: the gate points
//              walls      {lines, length_m}: the standalone wall lines
//              board_total the money the whole board stands for (units,
//                         walls, fees, fortify, gates, land, evacuation zones, traps)
//              undo_depth the planning boards the undo can still go back to
//              units      [{kind, level, building, x, y, price, upgrades, variant}]:
//                         the placed units (building -1 when on none; upgrades
//                         the four SP upgrade levels, variant the gun's payload:
//                         "Blast", "Gas", "Fire", "Howitzer", "MLRS", "Railgun")
//              place_mode "click" or "paint"
//              price_labels the upgrade tool's price tags drawn this frame
//              civilians  {alive, safe (inside a zone), infected (so far),
//                         dead (lost since the stage began)}
//              zombies    zombies now
//              battle_s   seconds of battle
//              end        null until the battle ends, then {won}
//              building_view  the building view shown: "none", "classes",
//                         "heights", "demolition", "seek_destroy", "ownership"
//              armed_tool the tool in hand by its name ("None" when none)
//              selection  {units [{index, kind, x, y}], helis, zones, zone_edge
//                         [zone, edge], gate, building, evacs (indices; gate
//                         and building -1 when none), focus {kind, index},
//                         refs [{kind, index}]}
//              hover      {gate, wall, zone, tool, building, bridge, unit}: the
//                         hover picks (-1 when none)
//              board_value  what the placed units are worth now (the sum of
//                         their values, the base of every settlement)
//              specials   {buildings (with a class), in_zones {ability: count}
//                         (planning: active special buildings by ability),
//                         glow [building] (unpicked ones inside the zones),
//                         sites {list: [{x, y, size}]}: in planning the radio,
//                         command, supply and budget sites in force, in battle
//                         the lists laid at READY}
//              endscreen  null until the battle ends, then {up, hidden, result
//                         ("won"/"lost"), share_saved (percent), badge, badge_label,
//                         previous {played, won, badge, best}, saved, start_civilians,
//                         battle_s, zombies_killed, tallies [{label, count}],
//                         items (rows of the per-unit list), buttons [{action,
//                         label, x0, y0, x1, y1}] in window pixels}
//              run_files  {progress_key, progress_file, progress_file_written,
//                         stages [{badge, percent, played, won}], resume_stage,
//                         history [{stage, money, replays}], hardcore_battle,
//                         replay_battle and replay_stage [{kind, time, x, y, done,
//                         replay, pending}], flags [{x, y, alpha}], flags_file,
//                         flags_file_written}
//              battle_stats  the battle-stats panel's figures:
//                         {civilians_left (the % shown), zombies (with those
//                         turning), kills {source: n} for every source with
//                         kills, open, rows [{source, value, bar}] in the
//                         panel's order while it shows}
//              flash      null, or the flash box: {text, lines, box [x0, y0,
//                         x1, y1] in UI units, alpha}
//              outbreak   {seed (the battle's outbreak seed, 0 before READY),
//                         sites [{x, y, radius, zombies}] (the erupted sites),
//                         edge {active, waves, waves_total, next_in_s}}
//              strikes    {launched (strike runs), flying (runs still in the
//                         air), falling (bombs), bombs_landed, levelled
//                         (buildings levelled so far), nukes (detonated),
//                         waves (shockwaves rolling), dried_ponds}
//              drops      {planes [{kind, x, y, wait_ticks, spots, released}]
//                         (transports in flight; kind: 0 officers, 1 sniper,
//                         2 mortar, 3 Turret, 4 decoys, 5 APC, 6 bus, 7
//                         bulldozer, 8 tank), parachutes [{kind, x, y (where it
//                         lands), time_left}]}
//              breaches   {regions_breached, regions, marks [{x, y}]}
//              guns_limited  the placed guns on limited magazines and all
//                         guns: {limited, all}
//              result     "planning", "battle", "won" or "lost"
//              saved_pct  the share of the head count saved (100 with none)
//              stock      {item: {placed, price}}: the planning roster's items,
//                         how many stand on the board and what the next costs
//              roster     [tool]: the planning roster's seven slots ("None" empty)
//              tutorial_new {name, place_key, use_key}: the new-unit rows'
//                         arguments (the queue head's name and its slot keys)
//              tutorial   {on, group (null while the checklist hides), title,
//                         steps [{step, text, ticked}] (the rows shown), done
//                         [step] (every step done), intro (seconds into the
//                         first appearance, -1 none), box [x0, y0, x1, y1]}
//              debrief    {shown (the DEBRIEF card is up), index, tips [name],
//                         texts [text], spots [[x, y] or null] (map
//                         coordinates), dealt [bool], glow (seconds left of
//                         the SHOW glow), nudge (seconds left of the speed
//                         nudge), box [x0, y0, x1, y1], buttons [name]}
//              refusals   [{text, x, y, seconds}]: the refusal labels still shown
//              effects    {fires [{x, y, r, cell}] (the burning patches, at most
//                         64), gas (gas and cure clouds), rounds, beams,
//                         flashes (shots in flight), rubble_cells, burnt_groups}
//              blasts     {levelled (buildings levelled so far), toppled (falls
//                         started), falling (falls not yet landed),
//                         bridge_cells_sunk, fuel_blasts (fuel buildings gone
//                         up), flashes (blast flashes made), flashes_live}
//              charges    {planted (C4 and drums on the map), detonations (C4
//                         charges gone off), drums_lit, zombies (their kills)}
//              demolition {felled (buildings felled along a drag), turned_out
//                         (garrisons Seek & Destroy turned out), officers_out}
//              battleships {placed (by the tool), ships [{x, y, hx, hy}] (centre
//                         and heading), preview (null, or {fits, x, y, hx, hy})}
//              shells     {flying (lobbed shells in the air), trails (landed
//                         shells' trails still shown), image (the shell image
//                         loads: shells drawn as pictures, else as dots)}
//              loadout    {sp_total, sp_spent, sp_left, grant (the stage's money
//                         grant), planning [tool] and battle [{key, tool, ability,
//                         level}] (the two rosters' seven slots), levels {ability:
//                         level} (those with levels), perks [{perk, filled,
//                         locked}], picker (null, or {row, slot, entries}), flash,
//                         panel (null, or the hover stat panel as stat_panel gives it)}
//              menu       {entries [{name, key, stages, locked, map_present,
//                         badges [badge per stage]}], selected (index), status
//                         (the status line)}: the main menu's list
//              globe      {loaded (the world file), level ("Home"/"List"), tab,
//                         show_info, selected (the menu's index), run_mode of the
//                         selection ("Normal", "Hardcore", "Ultra"), run_modes_offered
//                         (its panel shows the three mode buttons), view {lon, lat,
//                         altitude}, pins [{entry, lon, lat, state, locked}],
//                         hover_pin, rows [entry, -1 a heading], list_scroll,
//                         nukes (clouds standing), satellites, land_triangles and
//                         tiles_visible (the last drawn projection), dive (null,
//                         or {timer, pin}), tip (null, or the tip box under the
//                         mouse: {lines, box [x0, y0, x1, y1] in UI units}),
//                         font_growth (UI units rows and lines grow by)}
//              saves      {set_aside [{file, aside, why}] (the save files this run
//                         found but could not take, where they were moved to,
//                         "" when they could not be moved; why: "too_big",
//                         "not_file", "no_access", "read_error", "newer",
//                         "damaged"), failed [file] (saves that did not reach
//                         the disk), told (the last text the player was told);
//                         taken after the game's exit, so the saves it makes
//                         on the way out count too}
//              campaign   null unless a campaign runs, else {name, progress_key,
//                         stage (from 1), stages}
//              unlocks    {granted [entry] (order entries held, e.g. "unit Mortar"),
//                         queued [entry] (notices waiting), notice (null, or the
//                         open notice {entry, name}), left, breach_restarts}
//              stage_label null, or the stage label shown: {text, y, box [x0, y0,
//                         x1, y1]} in UI units
//              stage      null unless a campaign runs, else {campaign (its name),
//                         n (from 1), total, money, sp (the stage's skill points),
//                         sp_left, carried_money (carried in from the stage
//                         before), carried_plan (anything carried), result (null
//                         until the stage's battle ends, then {won, share, badge})}
//              plan_file  null without a map key, else the plan file of the key as
//                         the reader takes it: {key, path, present, read, bytes,
//                         snipers, mortars, garrisons, turrets, mines, c4s, ships,
//                         trap_runs, zones, zone_corners, gates, evacs, picks,
//                         replays, loadout {ability: level}}
//              difficulty {difficulty ("normal", "challenging", "unset"), level,
//                         losses, wins (the streaks), crowd_permille (what the next
//                         board keeps), outbreak_percent}
//              mosh_toast {active, shown_s, pits (seen this battle), tip_seen,
//                         rect [x0, y0, x1, y1] (UI units) or null}
//              officer_behavior {behavior ("Kite", "Guard"), panel, kite, guard
//                         (the toggle's rectangles, UI units, null when hidden)}
//              bar        the toolbar: {rect, panel (the battle bar's grid), ui_scale,
//                         buttons [{action, label, hotkey, rect, enabled, lit, badge,
//                         badge_tone, and tool, speed, header, ability_tile where they
//                         apply}]}, rectangles [x0, y0, x1, y1] in window pixels
//              stat_panel null, or the selection's stat panel: {subject ("unit",
//                         "building", "gate", "wall", "zone", "charges", "bridge",
//                         "oil", "vehicle" with vehicle (its kind), "group",
//                         "other"), kind (a unit's kind), title, header_rgba, level,
//                         level_max, upgrades_page, rows [{label, value, and heading
//                         or warn when set}],
//                         ammo [{label, value}], notes, options [{ability, state,
//                         picked, rect}], upgrades [{level, buy, refund, blocked}],
//                         buttons [{caption, rect}], box and split (the second
//                         column's box, null when one column)} in UI units;
//                         upgrade rows add buy_rect and refund_rect
//              vehicles   {ground [{index, kind ("APC", "Bus", "Dozer",
//                         "Tank"), state ("driving", "idle", "chasing",
//                         "plowing", "routing", "returning", "parked",
//                         "leaving", "left", "dead"), x, y, speed, riders,
//                         set_down, rounds (fired), mag, kills, levelled, dmg}],
//                         shells (tank shells in flight), medevacs [{index,
//                         phase ("inbound", "loading", "carrying", "leaving",
//                         "gone"), x, y, spot, riders, landed, seeks, back,
//                         ordered}], medevac_counts {aboard, landed, flown},
//                         helis [{index, state ("flying_in", "hunting",
//                         "leaving", "rearming", "gone"), x, y, mag (-1
//                         reloading), mags_used, kills, reticle [x, y]}]}
//              actions    {recorded (battle actions taken this battle, the
//                         co-op partner's included), kinds {kind: n} of those,
//                         scheduled (recorded re-fires still to come), queued
//                         (actions waiting for their delayed effect), applied
//                         (actions carried out from a recording or the lockstep)}
//              call_to_arms {enlisted (civilians enlisted this battle),
//                         militia_alive (those officers still standing)}
//              rallies    [{x, y, radius, factor, left_s, guns}]: the rallies in force
//              sel_panel  null, or the multi-selection panel: {units, groups
//                         [{kind, tool, count, value, upgradable, upgrade_cost,
//                         upgrade_text, shown}], more, total_value, owner, box}
//              labels     [{text, x, y, size, ok, highlight, bright}]: the price
//                         tags over the map this frame, UI units
//              building_card {card: null or {building, rows [{label, value}],
//                         box}, class_panel: null or {building, title, blurb,
//                         box}}: the hovered building's card and class strip
//              tooltip    null, or the ability tooltip shown: {kind ("ability",
//                         "safe_zone", "garrison", "placement", "evacuation"),
//                         title, effect, rows [{label, value, warn}], note,
//                         footer, box}
//              mines      {plain, chemical, napalm}: placed mines by charge
//                         (napalm drums are C4-kind charges, counted apart)
//              trap_cells {spikes, oil}: the painted 4 m trap cells
//              traps_at_work {oil_fires (oil fires burning now), oil_fuel_cells
//                         (8 m fuel cells holding oil), spike_layer (the strip is
//                         laid), zombies_on_spikes (zombies slowed on it now)}
//              oil_slick  null, or the selected slick: {cell [x, y], cells,
//                         runs, edges}
//              install    {bake, ms}: how the last install got its obstacle
//                         grid ("hit": from the cache, "baked": baked and
//                         written, "unfit", "none": no file) and its time
//              widgets    [{act, label, rect [x0, y0, x1, y1] (window pixels),
//                         disabled}]: the menu and dialog widgets the last
//                         frame laid out (none once a dialog is answered)
//              readout    {form ("compact", "full"; null before play), lines
//                         (the rows the diagnostics readout printed), box
//                         {x0, y0, x1, y1, text_bottom} (UI units)}
//              font_banner the font banner's text while it shows, else null
//              cured      zombies cured this battle
//              rates      {speed, game_rate, tick_ms, pool_threads}: the frame
//                         figures' last published second of running battle
//                         (ticks a second / 30, game seconds a second, ms per
//                         tick; 0 before one was published) and the threads
//                         that take the simulation's jobs (1: no pool)
//              sesslog    {open, path, lines}: the session log (Shift+F6 / F7),
//                         its file and the lines in that file now
//              console    {open, input, recalled, rows_shown, selected}: the
//                         developer console (Ctrl+Space): its typed text, whether
//                         that is the recalled last command, the names of the rows
//                         it lists on screen and the highlighted row's name
//              editor     null outside the map editor ({test_playing: true}
//                         while a test play from it runs), else {map (its name,
//                         "" when unnamed), title, counts {buildings, roads,
//                         water_areas, water_lines, greens, no_civ, places},
//                         stages, stage (current, from 0), tool, snap_m (0 off),
//                         view ("plain", "heights", "types"), zoom, centre [x,
//                         y], modal, status, status_error, toast (the
//                         sliding warning's text, "" when none), dialog (null,
//                         or {kind, sub_kind, text (typed), widgets [{rect,
//                         act, payload, label, active, enabled}], texts [..]}),
//                         stage_settings [[key, value]] (the current stage's),
//                         dirty, expand
//                         {on, queued} (EXPAND MAP and its squares waiting),
//                         warnings (how many are listed), meshes
//                         {roads, greens, water, buildings} (vertex counts),
//                         widgets [{rect [x0, y0, x1, y1] (UI units), act,
//                         payload, label, enabled, active}], draft [[x, y]]
//                         (the points of the shape being drawn, metres),
//                         drag (none, grab, vertex, box_select, box_building,
//                         slice, no_civ_place, no_civ_radius, stage_vertex,
//                         ref_move, ref_corner, ref_turn), save {running,
//                         saves (finished this run), status (the last save's
//                         status key), ok, files (written)}, test_playing,
//                         selection [[kind, index]] (kind 0..5: building, road,
//                         water area, water line, green, no-civilian circle),
//                         undo, redo (snapshots on each stack), panel [{y,
//                         text}] (the right panel's texts top to bottom),
//                         buildings_selected (null unless only buildings are
//                         selected: {height, use, type (or "mixed"),
//                         type_class, play_class (Class_List; -1 for several)}),
//                         crowd [{civilians, kept, land_km2, sites, zombies,
//                         money, sp}] (one per stage), crowd_table [x0, y0,
//                         x1, y1] (zero when not shown),
//                         ref {path, size [w, h] (pixels as loaded), centre
//                         [x, y], width_m, turn, opacity, shown, placed,
//                         missing, loading} (the reference image), warning_list
//                         [{pos [x, y], road, shown}], dismissed [[lon, lat]];
//                         expand also {fetched, fetching, waiting, failed,
//                         empty}: the squares [[x, y]] of each kind,
//                         stage_points [[x, y]] (the current stage's control
//                         points), stage_nested (the stage before it lies
//                         inside it; null for the first or without outlines),
//                         check {play_ok, cut_bridges, supports,
//                         sealed_regions, sealed_cells} (the last Check),
//                         highlight_triangles (the selection's and hover's fill)}
//              custom     the custom-map screen: {open, country (the search
//                         country's code), saved_country, place, cross, focus,
//                         towns {country, state, rows}, world {state, rows},
//                         suggestions [{source "towns"/"world", row, label}],
//                         selected, picked, districts, status, status_error,
//                         status_hint, streets_there, job (null, or {step,
//                         done, total}: the build running), result (null, or
//                         {status, title, stages, buildings}: the last build)}
//              daily      {active, today, saved_date, roll {ok, day, campaign,
//                         stage (from 0), units, abilities, perks, mutator}}: the
//                         current daily run's roll, else the dialog's last roll
//              sandbox    {on, switch, panel_open, tab, tool, spawn_kind,
//                         spawn_count, live_units, unit_cap, dragging, rules
//                         {key: value} (the rules file's lines in force),
//                         rules_file (its text, "" when missing), fuel_lit
//                         (buildings set off this battle), pits (mosh pits
//                         running), pits_started, flash (the HUD flash text)}
//              mods       {screen (the mods screen is open), list [{name, source
//                         ("own", "workshop", "builtin"), state ("ok",
//                         "missing", "downloading", "too_big"), enabled,
//                         applied (lines applied), ignored}], modded (modded
//                         play), editing (the edited mod's stem), say (the
//                         screen's message line), tweak (null, or {key (the
//                         selected key), value (its value now), source})}
//              dump       {state, report (the last debug dump's two files, "" before one)}
//              publish    {open (the publish dialog shows), busy (a publish is
//                         in flight), status (its status line), done_id (the
//                         item of the last successful publish, 0 when none)}
//              run_rank   {state (0 none, 1 pending, 2 placed, 3 no entry or
//                         no board, 4 failed), rank, entries, score (the
//                         player's best on the board), improved, has_board,
//                         modded_block, unranked_reason (0 none, 1 stock files
//                         changed and no progress key, 2 stock files changed or
//                         the save edited, 3 the same on a daily)}: the last
//                         battle's result on its leaderboard
//              leaderboard {open, tab ("campaigns", "daily"), board (its name),
//                         scope (0 top, 1 around, 2 friends), rows [{rank, name,
//                         score, me}], body (the text key shown in place of rows,
//                         "" when rows show), place (the place line's text),
//                         picker (null when shut, else {search, rows, selected})}
//              steam      {backend ("local", "off" or "fake"), up}
//              workshop   {subscribed [item ids], installed [item ids]}: the
//                         local Workshop's subscriptions and installed items
//              browser    {open, tab ("top", "trending", "newest", "subscribed",
//                         "mine", "search"), page, status (the status line's
//                         text), cards [{id, title, state}]}: the Workshop
//                         browser and its fully shown cards, state being the
//                         card's state label ("" for none)
//              usage      {sharing, asked (the one-time question was shown), queued
//                         (records in cache/usage/queue.jsonl)}
//              bugreport  {open, status (the text key of the dialog's status line,
//                         "" for none), path (the file a report was saved to
//                         without a service address, "" for none)}
//              achievements the achievements this run unlocked, in order
//              perftest   {phase ("off", "loading", "running", "done"), frames
//                         (measured frames booked), verdict (its text key, null
//                         until the results), kept_up, report (the report file,
//                         null for none)}
//              coop       {phase ("off", "waiting", "connected"), side ("host",
//                         "guest"), greeted, link {kind, state}, peer, steam_session,
//                         lobby, following, stage_key, status (the menu's status
//                         line), where (null, or the host's Where as this side
//                         has it: {key, stage, flags, print, workshop}), transfer
//                         {state ("idle", "asked", "receiving", "sending",
//                         "workshop"), fingerprint, bytes, total, done (the last
//                         map wholly sent or saved, or null), and on a guest
//                         folder and folder_present: cache/coop/<done>},
//                         money, gift, gtook, board_number, owned (the guest's
//                         board lines), ready {mine, peer}, undo (co-op undo
//                         steps left), battle (the lockstep battle runs), tick,
//                         hash (null, or the last tick both hashes were
//                         compared at: {tick, hash}), desync (its first tick, -1)}
// --game     the game folder to run in (default: the build's game/ beside tools/)
// --coop-host PORT, --coop-join ADDR, --coop-code CODE, +connect_lobby ID
//            handed to the game's start-up reader as its own command line
//            would: host a direct link, join one (ADDR as host:port) with the
//            host's session code, or join a lobby named by an invite
// --coop-hold N  after the picture the game runs on (at most N frames) while
//            its co-op session lasts, so that the peer pictures a linked game
//
// Prints what the picture shows: the app mode, the installed map, the units,
// the ticks run and the camera. Exit code 0 when the picture was written.
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include "sim/heli.h"
#include "sim/medevac.h"
#include "sim/rally.h"
#include "sim/vehicles.h"
#include <string>
#include <vector>

#include "draw/bldg_view.h"
#include "draw/ship_overlays.h"
#include "planning/battleship.h"
#include "abilities/c4_detonate.h"
#include "abilities/demolition.h"
#include "campaign/undo.h"
#include "input/hover.h"
#include "tips/ability_tip.h"
#include "planning/patch_select.h"
#include "input/selection.h"
#include "state/sesslog.h"
#include "state/tool_state.h"
#include "abilities/actions.h"
#include "abilities/blasts.h"
#include "abilities/fuel_blast.h"
#include "abilities/topple.h"
#include "abilities/nuke.h"
#include "abilities/para_drops.h"
#include "abilities/payloads.h"
#include "abilities/strikes.h"
#include "abilities/tracers.h"
#include "campaign/battle_end.h"
#include "campaign/marker_flags.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/unlocks.h"
#include "campaign/stage_label.h"
#include "config/keybinds.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_input.h"
#include "menus/loadout_picker.h"
#include "menus/loadout_picks.h"
#include "menus/loadout_tooltip.h"
#include "planning/perks.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/world_meshes.h"
#include "hud/endscreen.h"
#include "draw/ground_fx.h"
#include "hud/battle_stats.h"
#include "hud/flash_box.h"
#include "hud/hud_labels.h"
#include "hud/bldg_card.h"
#include "hud/selpanel.h"
#include "hud/statpanel.h"
#include "hud/statpanel_actions.h"
#include "hud/statpanel_bldg.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_ups.h"
#include "lang/lang.h"
#include "sim/placed_units.h"
#include "input/toolbar.h"
#include "input/toolbar_labels.h"
#include "install/install.h"
#include "campaign/map_load.h"
#include "devtools/console.h"
#include "state/dev_state.h"
#include "devtools/console_commands.h"
#include "devtools/debug_dump.h"
#include "devtools/perftest.h"
#include "state/confirm_modal.h"
#include "menus/credits.h"
#include "menus/leaderboard_screen.h"
#include "online/leaderboard.h"
#include "online/bugreport.h"
#include "online/usage.h"
#include "menus/main_menu.h"
#include "mods/publish.h"
#include "globe/globe_file.h"
#include "globe/globe_layout.h"
#include "globe/globe_draw.h"
#include "globe/globe_pins.h"
#include "globe/globe_view.h"
#include "globe/run_modes.h"
#include "menus/menu_actions.h"
#include "state/menu_status.h"
#include "campaign/save_files.h"
#include "menus/settings_screen.h"
#include "abilities/tick_extras.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "platform/files.h"
#include "planning/budget_sites.h"
#include "planning/edgespawn.h"
#include "planning/stock.h"
#include "state/sandbox.h"
#include "globe/daily.h"
#include "globe/daily_dialog.h"
#include "globe/globe_view.h"
#include "globe/sandbox.h"
#include "globe/sandbox_panel.h"
#include "mods/mods.h"
#include "menus/mods_screen.h"
#include "menus/workshop_browser.h"
#include "menus/tweak.h"
#include "abilities/fuel_blast.h"
#include "state/flash.h"
#include "planning/outbreak.h"
#include "planning/ready.h"
#include "planning/special_reach.h"
#include "render/gfx.h"
#include "render/sprites.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/battle_marks.h"
#include "state/frame_figures.h"
#include "devtools/readout.h"
#include "lang/font_files.h"
#include "shell/play_frame.h"
#include "editor/builder_overlays.h"
#include "editor/editor_check.h"
#include "editor/editor_crowd.h"
#include "planning/building_classes.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_doc.h"
#include "editor/editor_panels.h"
#include "editor/editor_rows.h"
#include "editor/editor_sel_panel.h"
#include "editor/editor_ref.h"
#include "editor/editor_saving.h"
#include "install/stage_outline.h"
#include "editor/editor_select.h"
#include "editor/custom_screen.h"
#include "map/countries.h"
#include "map/town_search.h"
#include "map/towns.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "state/unit_colors.h"
#include "state/flash.h"
#include "shell/scripted_run.h"
#include "shell/startup.h"
#include "state/startup_state.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "zones/safezone.h"
#include "zones/wallline.h"
#include "zones/zone_prices.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"
#include "planning/place_checks.h"
#include "state/player_settings.h"
#include "planning/roster.h"
#include "campaign/assist.h"
#include "tips/difficulty_picker.h"
#include "tips/ea_welcome.h"
#include "tips/mosh_hint.h"
#include "tips/officer_mode.h"
#include "abilities/mosh_toast.h"
#include "state/tip_card.h"
#include "tips/debrief_card.h"
#include "tips/restart_tips.h"
#include "tips/tutorial.h"
#include "tips/tutorial_panel.h"
#include "planning/stock.h"
#include "planning/stock_count.h"
#include "planning/unit_price.h"
#include "online/achievements.h"
#include "steam/steam.h"
#include "steam/workshop.h"
#include "mods/workshop_items.h"
#include "coop/coop_session.h"
#include "coop/coop_mapsend.h"
#include "coop/coop_where.h"
#include "coop/link.h"
#include "state/coop_state.h"

namespace {

struct Shot_Args {
    std::string out, region, keys, game, report, scenario;
    bool region_set = false;
    bool sandbox = false;
    bool until_shots = false;  // the picture waits for shots in flight in view
    bool continue_run = false; // --scenario continues its saved run (after the co-op partner greets)
    std::vector<Tool> roster;  // the sandbox battle bar's slots; empty: the strikes
    std::vector<std::pair<std::string, i64>> console;  // developer console lines and their frames after the install
    std::vector<Tool> plan_roster;  // the planning bar's slots; empty: as the settings say
    std::vector<std::string> game_args;  // handed to the game's start-up reader (co-op links, lobby)
    i64 coop_hold = 0;  // frames the game may run on after the picture while its co-op session lasts
    i64 frames = 300;
    i64 battle = -1;
    i64 turbo = 1;  // steppings of a running battle per frame
    i32 width = 1280, height = 800;
};

bool number_arg(const char* text, i64 lo, i64 hi, i64* out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!end || end == text || *end != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parse_args(int argc, char** argv, Shot_Args* a) {
    for (int i = 1; i < argc; i++) {
        std::string k = argv[i];
        if (k == "+connect_lobby" || k == "--coop-host" || k == "--coop-join" || k == "--coop-code") {
            if (i + 1 >= argc) return false;
            a->game_args.push_back(k);
            a->game_args.push_back(argv[++i]);
            continue;
        }
        if (k.rfind("--", 0) != 0) {
            if (!a->out.empty()) return false;
            a->out = k;
            continue;
        }
        if (k == "--sandbox") {
            a->sandbox = true;
            continue;
        }
        if (k == "--until-shots") {
            a->until_shots = true;
            continue;
        }
        if (k == "--continue") {
            a->continue_run = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        i64 n = 0;
        if (k == "--region") {
            a->region = v;
            a->region_set = true;
        } else if (k == "--keys") {
            a->keys = v;
        } else if (k == "--scenario") {
            a->scenario = v;
        } else if (k == "--roster" || k == "--plan-roster") {
            std::vector<Tool>& out = k == "--roster" ? a->roster : a->plan_roster;
            std::string_view list = v;
            while (!list.empty()) {
                const size_t comma = list.find(',');
                Tool t = Tool::None;
                if (!tool_from_name(list.substr(0, comma), &t) || out.size() >= 7) return false;
                out.push_back(t);
                list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
            }
        } else if (k == "--console") {
            std::string_view list = v;
            while (!list.empty()) {
                const size_t semi = list.find(';');
                const std::string_view word = list.substr(0, semi);
                const size_t at = word.rfind('@');
                if (at == std::string_view::npos || !number_arg(std::string(word.substr(at + 1)).c_str(), 0, 1000000, &n))
                    return false;
                a->console.emplace_back(std::string(word.substr(0, at)), n);
                list = semi == std::string_view::npos ? std::string_view{} : list.substr(semi + 1);
            }
        } else if (k == "--report") {
            a->report = v;
        } else if (k == "--game") {
            a->game = v;
        } else if (k == "--frames" && number_arg(v, 1, 1000000, &n)) {
            a->frames = n;
        } else if (k == "--battle" && number_arg(v, 0, 1000000, &n)) {
            a->battle = n;
        } else if (k == "--coop-hold" && number_arg(v, 0, 1000000, &n)) {
            a->coop_hold = n;
        } else if (k == "--turbo" && number_arg(v, 1, 64, &n)) {
            a->turbo = n;
        } else if (k == "--width" && number_arg(v, 16, 8192, &n)) {
            a->width = (i32)n;
        } else if (k == "--height" && number_arg(v, 16, 8192, &n)) {
            a->height = (i32)n;
        } else {
            return false;
        }
    }
    return !a->out.empty();
}

struct Shot {
    const Shot_Args* args = nullptr;
    std::vector<u8> pixels;
    i32 w = 0, h = 0;
    bool read = false;
    std::string read_error;  // the graphics layer's last error when the read failed
    i64 installed_at = -1;  // first frame with the map in play
    bool scenario_started = false;
    i64 shot_wait = 0;      // frames run past the last one waiting for shots in view
    i64 tick_at_battle = 0;
    i64 frames_run = 0;     // frames the game ran, counting those spent in waits
    i64 delay = 0;          // frames the waits had added by the last frame run
    i64 held = 0;           // frames run after the picture (--coop-hold)
    // What the last frame showed.
    App_Mode mode = App_Mode::Menu;
    bool installed = false;
    i64 count = 0, civilians = 0, zombies = 0, tick = 0;
    i64 vertices = 0;  // of the world's standing layers
    Camera cam;
    std::string screen;            // the screen or dialog on top
    std::vector<Widget> widgets;   // the last frame's widgets, UI units
    u64 widgets_laid = 0;          // widgets_laid after the frame before
    f32 ui_scale = 1;              // window pixels per UI unit
    nlohmann::json report;
};

// The screen or dialog on top, as a script would name it.
bool home_mode() { return game_status.app_mode == App_Mode::Menu || game_status.app_mode == App_Mode::Globe; }

std::string screen_name() {
    static constexpr const char* TABS[] = {"gameplay", "audio", "display", "language", "accessibility",
                                           "controls", "privacy", "files", "admin"};
    std::string s;
    if (settings_screen.open) s = std::string("settings/") + TABS[(int)settings_page.tab % SETTINGS_TAB_COUNT];
    else if (credits.open) s = "credits";
    else if (lb_screen.open) s = "leaderboard";
    else if (ms_state.open) s = "mods";
    else if (ws_screen.open) s = "workshop";
    else if (ingame_menu_open) s = "pause menu";
    else if (home_mode() && welcome_panel.show) s = "welcome";
    else if (difficulty_picker.open || (home_mode() && difficulty_unset())) s = "difficulty picker";
    else s = app_mode_name(game_status.app_mode);
    if (custom_screen.open) s += " + custom map";
    if (publish_state.open) s += " + publish dialog";
    if (confirm_modal.open) s += " + confirm dialog \"" + confirm_modal.title + "\"";
    return s;
}

const char* phase_name(Game_State s) {
    switch (s) {
        case Game_State::Planning: return "planning";
        case Game_State::Playing: return "battle";
        default: return "ended";
    }
}

const char* report_kind_name(Kind k) {
    static constexpr const char* names[KIND_COUNT] = {"civilian", "zombie", "police",  "corpse", "sniper",    "mortar",
                                                      "garrison", "nest",   "mine",    "c4",     "battleship"};
    return (u8)k < KIND_COUNT ? names[(u8)k] : "unknown";
}

// What the zone would cost placed alone on the present board: its fee, its
// outline at the wall price and its land measured alone.
f64 zone_price_alone(const Safe_Zone& z) {
    std::vector<Outline_Cell> cells;
    safezone_outline_cells({&z, 1}, {}, {}, &cells);
    f64 price = (z.corners.size() == 2 ? config.wall_start_fee : config.safezone_start_fee);
    price = std::max(price, 0.0) + (f64)config.barricade_cost * outline_weight(cells);
    if (z.corners.size() >= 3) {
        Zone_Land land;
        zone_land_measure({&z, 1}, {}, &land);
        price += land.price;
    }
    return price;
}

f64 outline_length(const Safe_Zone& z) {
    size_t n = z.corners.size();
    size_t edges = n == 2 ? 1 : (n >= 3 ? n : 0);
    f64 len = 0;
    for (size_t e = 0; e < edges; ++e) {
        V2 d = z.corners[(e + 1) % n] - z.corners[e];
        len += std::sqrt((f64)v2_len2(d));
    }
    return len;
}

nlohmann::json site_list(const std::vector<Site>& sites) {
    nlohmann::json l = nlohmann::json::array();
    for (const Site& s : sites) l.push_back({{"x", s.pos.x}, {"y", s.pos.y}, {"size", s.size}});
    return l;
}

nlohmann::json specials_report() {
    using nlohmann::json;
    static const char* const ABILITY[BLDG_ABILITY_COUNT] = {
        "none",     "explosive", "supply", "speed",        "range",  "police",   "militia",     "broadcast",
        "medic",    "airlift",   "money",  "reduced_cost", "repair", "evacuate", "radio_tower", "command_post"};
    json r;
    r["buildings"] = building_classes.special_list.size();
    json in_zones = json::object(), sites = json::object();
    json glow = json::array();
    if (game_planning()) {
        Ability_Counts c = bldg_glow_list();
        for (i64 a = 1; a < BLDG_ABILITY_COUNT; ++a)
            if (c.n[(size_t)a] > 0) in_zones[ABILITY[a]] = c.n[(size_t)a];
        for (i32 b : special_reach.glow_list) glow.push_back(b);
        sites["radio"] = site_list(special_reach.radio_sites);
        sites["command"] = site_list(special_reach.command_sites);
        sites["supply"] = site_list(special_reach.supply_sites);
        sites["budget"] = site_list(budget_sites);
    } else {
        const Specials& s = units.specials;
        for (auto [name, list] : {std::pair{"supply", &s.supply}, {"repair", &s.repair}, {"medic", &s.medic},
                                  {"broadcast", &s.broadcast}, {"radio", &s.radio}, {"command", &s.command}})
            sites[name] = site_list(*list);
        json air = json::array(), police = json::array(), militia = json::array();
        for (const Airlift_Site& a : s.airlift) air.push_back({{"x", a.pos.x}, {"y", a.pos.y}, {"size", a.size}});
        for (const Police_Site& p : s.police) police.push_back({{"x", p.pos.x}, {"y", p.pos.y}, {"size", 0}});
        for (const Militia_Site& m : s.militia) militia.push_back({{"x", m.pos.x}, {"y", m.pos.y}, {"size", m.site.size}});
        sites["airlift"] = air;
        sites["police"] = police;
        sites["militia"] = militia;
    }
    r["in_zones"] = in_zones;
    r["glow"] = glow;
    r["sites"] = sites;
    return r;
}

const char* action_name(Endscreen_Action a) {
    static constexpr const char* names[] = {"retry", "continue", "main menu", "hide", "show", "leaderboard"};
    return (u8)a < 6 ? names[(u8)a] : "?";
}

// The end screen as the player sees it: the result, its figures and the
// buttons to press (window pixels).
nlohmann::json endscreen_report() {
    using nlohmann::json;
    Game_State gs = game_status.game_state;
    if (gs != Game_State::Won && gs != Game_State::Lost) return nullptr;
    const Battle_Result& br = battle_result;
    V2 ui = ui_size();
    f32 k = ui_scale_factor();
    json buttons = json::array();
    auto add = [&](const Endscreen_Button& b) {
        buttons.push_back({{"action", action_name(b.action)}, {"label", b.label}, {"x0", b.x0 * k},
                           {"y0", b.y0 * k}, {"x1", b.x1 * k}, {"y1", b.y1 * k}});
    };
    json tallies = json::array();
    i64 items = 0;
    if (endscreen_state.hidden) {
        std::array<Endscreen_Button, 2> hint;
        endscreen_hint_layout(ui, &hint);
        for (const Endscreen_Button& b : hint) add(b);
    } else {
        Endscreen_Layout L = endscreen_layout(ui);
        for (i64 i = 0; i < L.button_count; i++) add(L.buttons[(size_t)i]);
        add(L.hide);
        if (L.leaderboard) add(L.board);
        for (i64 i = 0; i < L.tally_count; i++)
            tallies.push_back({{"label", L.tallies[(size_t)i].label}, {"count", L.tallies[(size_t)i].count}});
        items = L.item_count;
    }
    i64 kills = 0;
    for (i64 n : units.kills) kills += n;
    const Stage_Result& p = br.previous;
    return {{"up", endscreen_up()},
            {"hidden", endscreen_state.hidden},
            {"result", gs == Game_State::Won ? "won" : "lost"},
            {"share_saved", br.share},
            {"badge", std::string(badge_name(br.badge))},
            {"badge_label", badge_label(br.badge, br.share)},
            {"previous", {{"played", p.played}, {"won", p.won}, {"badge", std::string(badge_name((Badge)p.badge))},
                          {"best", p.percent}}},
            {"saved", civilians_saved(units)},
            {"start_civilians", install_world.start_civilians[0]},
            {"battle_s", stage_globals.battle_time},
            {"zombies_killed", kills},
            {"tallies", tallies},
            {"items", items},
            {"buttons", buttons}};
}

// The key's last word names a source ("hud.stats.unit.sniper" -> "sniper").
std::string source_name(Kill_Source k) {
    std::string_view key = bstats_row_key(k);
    return std::string(key.substr(key.rfind('.') + 1));
}

nlohmann::json leaderboard_report() {
    using nlohmann::json;
    const Lb_State& s = lb_screen;
    json rows = json::array();
    for (const Lb_Row& row : s.rows)
        rows.push_back({{"rank", row.rank}, {"name", steam_persona_name(row.user)}, {"score", row.score},
                        {"me", row.user == s.me}});
    return {{"open", s.open}, {"tab", s.tab == 1 ? "daily" : "campaigns"}, {"board", lb_screen_board()},
            {"scope", s.scope}, {"rows", rows}, {"body", lb_body_key()}, {"place", lb_place_text()},
            {"picker", s.picker_open ? json{{"search", s.search}, {"rows", lb_drop_rows().size()}, {"selected", s.picker_sel}}
                                     : json(nullptr)}};
}

nlohmann::json battle_stats_report() {
    using nlohmann::json;
    Stats_Meter m = stats_meter_rows();
    json kills = json::object();
    for (int k = 0; k < KILL_SOURCE_COUNT; k++)
        if (units.kills[(size_t)k] != 0) kills[source_name((Kill_Source)k)] = units.kills[(size_t)k];
    json rows = json::array();
    if (bstats_visible())
        for (i64 i = 0; i < m.row_count; i++)
            rows.push_back({{"source", source_name(m.row_source[i])}, {"value", std::string(m.row_value[i])}, {"bar", m.bar[i]}});
    return {{"civilians_left", bstats_share_shown(stage_share_saved())},
            {"zombies", units.n_zombie + units.n_converting},
            {"kills", kills},
            {"open", player_settings.battle_stats},
            {"rows", rows}};
}

nlohmann::json flash_report() {
    Flash_Layout l;
    if (!flash_layout(layout_toolbar().y0, &l)) return nullptr;
    nlohmann::json lines = nlohmann::json::array();
    for (i64 i = 0; i < l.line_count; i++) lines.push_back(std::string(l.lines[i]));
    return {{"text", std::string(flash_text())},
            {"lines", lines},
            {"box", {l.box[0], l.box[1], l.box[2], l.box[3]}},
            {"alpha", l.alpha}};
}

// The toolbar's buttons as the last layout left them, rectangles in window
// pixels like the end screen's, so a script can click a tile.
nlohmann::json bar_report() {
    using nlohmann::json;
    const Bar_Rect bar = layout_toolbar();
    const f32 k = ui_scale_factor();
    auto px = [k](f32 x0, f32 y0, f32 x1, f32 y1) { return json{x0 * k, y0 * k, x1 * k, y1 * k}; };
    json buttons = json::array();
    for (const Bar_Button& b : bar_buttons) {
        char buf[40];
        Bar_Badge bd = b.ability_tile ? bar_badge_text(buf, b.stock_badge, b.stock_item, b.count_badge, b.count)
                                      : bar_item_labels(buf, b.has_price, b.price, b.price_unit, b.stock_badge,
                                                        b.stock_item, b.count_badge, b.count);
        json j = {{"action", BAR_ACTION_NAMES[(int)b.action]},
                  {"label", std::string(b.label)},
                  {"hotkey", std::string(b.hotkey)},
                  {"rect", px(b.x0, b.y0, b.x1, b.y1)},
                  {"enabled", b.enabled},
                  {"lit", b.lit},
                  {"badge", std::string(bd.text)},
                  {"badge_tone", bd.tone}};
        if (b.header) j["header"] = true;
        if (b.action == Bar_Action::Tool) j["tool"] = TOOL_NAMES[(int)b.tool];
        if (b.action == Bar_Action::Speed) j["speed"] = b.argument;
        if (b.ability_tile) j["ability_tile"] = true;
        buttons.push_back(j);
    }
    return {{"rect", px(bar.x0, bar.y0, bar.x1, bar.y1)},
            {"panel", px(bar_panel.x0, bar_panel.y0, bar_panel.x1, bar_panel.y1)},
            {"ui_scale", k},
            {"buttons", buttons}};
}

nlohmann::json battle_report() {
    using nlohmann::json;
    json r;
    json sites = json::array();
    for (const Erupted_Site& e : outbreak_state.erupted)
        sites.push_back({{"x", e.position.x}, {"y", e.position.y}, {"radius", e.radius}, {"zombies", e.end_id - e.first_id}});
    const i64 waves_total = std::max<i64>(config.edge_spawn_waves, 1);
    const f32 interval = std::max(config.edge_spawn_interval, 1.0f / 30);
    r["outbreak"] = {{"seed", outbreak_state.last_seed},
                     {"sites", sites},
                     {"edge",
                      {{"active", edge_spawn.active},
                       {"waves", edge_spawn.waves_come},
                       {"waves_total", waves_total},
                       {"next_in_s", edge_waves_pending() ? interval - (f32)edge_spawn.wave_ticks / 30 : 0.0f}}}};
    i64 breached = 0;
    for (u8 b : zone_state.region_breached) breached += b != 0;
    json marks = json::array();
    for (const Breach_Mark& m : zone_state.breach_marks) marks.push_back({{"x", m.pos.x}, {"y", m.pos.y}});
    r["breaches"] = {{"regions_breached", breached}, {"regions", zone_state.region_count}, {"marks", marks}};
    i64 guns = 0, limited = 0;
    for (i64 i = 0; i < units.count; ++i) {
        Kind k = units.kinds[(size_t)i];
        if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Garrison && k != Kind::Nest && k != Kind::Battleship)
            continue;
        guns++;
        limited += !game_planning() && units.hp[(size_t)i] != 0;
    }
    r["guns_limited"] = {{"limited", limited}, {"all", guns}};
    const Game_State gs = game_status.game_state;
    r["result"] = gs == Game_State::Won ? "won" : gs == Game_State::Lost ? "lost" : gs == Game_State::Playing ? "battle" : "planning";
    r["saved_pct"] = battle_saved_percent();
    json fires = json::array();
    i64 gas = 0;
    for (const Haz_Patch& h : units.hazards.patches) {
        if (h.kind != Haz_Kind::Fire) {
            gas++;
            continue;
        }
        if (fires.size() < 64) fires.push_back({{"x", h.center.x}, {"y", h.center.y}, {"r", h.radius}, {"cell", h.cell}});
    }
    i64 rubble = 0;
    for (const auto& t : buildings.rubble.tiles)
        if (t) rubble += std::count(std::begin(t->cell), std::end(t->cell), true);
    r["strikes"] = {{"launched", strikes.runs_launched},
                    {"flying", strikes.runs.size()},
                    {"falling", strikes.falls.size()},
                    {"bombs_landed", strikes.bombs_landed},
                    {"levelled", buildings.levelled},
                    {"nukes", nuke.detonations},
                    {"waves", nuke.waves.size()},
                    {"dried_ponds", nuke.ponds.size()}};
    json planes = json::array(), chutes = json::array();
    for (const Para_Drop& d : para_drops.planes)
        planes.push_back({{"kind", d.kind}, {"x", d.pos.x}, {"y", d.pos.y}, {"wait_ticks", d.wait_ticks},
                          {"spots", d.points.size()}, {"released", d.next_point}});
    for (const Parachute& c : para_drops.chutes)
        chutes.push_back({{"kind", c.kind}, {"x", c.target.x}, {"y", c.target.y}, {"time_left", c.time_left}});
    r["drops"] = {{"planes", planes}, {"parachutes", chutes}};
    r["effects"] = {{"fires", fires},
                    {"gas", gas},
                    {"rounds", shot_effects.bullets.size()},
                    {"beams", shot_effects.beams.size()},
                    {"flashes", shot_effects.flashes.size()},
                    {"rubble_cells", rubble},
                    {"burnt_groups", burnt_ground.meshes.size()}};
    json ground = json::array();
    for (size_t i = 0; i < vehicles.apcs.size(); ++i) {
        const Apc& a = vehicles.apcs[i];
        ground.push_back({{"index", i}, {"kind", apc_kind_name(a.kind)}, {"state", apc_state_name(a)},
                          {"x", a.pos.x}, {"y", a.pos.y}, {"speed", a.speed}, {"riders", a.carried},
                          {"set_down", a.landed}, {"rounds", a.fired}, {"mag", a.mag}, {"kills", a.kills},
                          {"levelled", a.levelled}, {"dmg", a.dmg}});
    }
    json helis = json::array();
    for (size_t i = 0; i < vehicles.list.size(); ++i) {
        const Vehicle& h = vehicles.list[i];
        helis.push_back({{"index", i}, {"state", heli_state_name(h)}, {"x", h.pos.x}, {"y", h.pos.y},
                         {"mag", h.mag}, {"mags_used", h.mags_used}, {"kills", h.kills},
                         {"reticle", {h.ret_pos.x, h.ret_pos.y}}});
    }
    r["vehicles"] = {{"ground", ground}, {"shells", vehicles.tank_shells.size()}, {"helis", helis}};
    {
        i64 recorded = 0, scheduled = 0, queued = 0;
        json kinds = json::object();
        for (const Replay_Action& a : replay_battle) {
            if (a.replay) {
                scheduled += !a.done;
            } else if (a.pending) {
                queued += !a.done;
            } else {
                recorded++;
                const size_t k = (size_t)a.kind;
                const char* name = k < REPLAY_ACTION_KINDS ? REPLAY_KIND_NAMES[k] : "?";
                kinds[name] = kinds.value(name, 0) + 1;
            }
        }
        r["actions"] = {{"recorded", recorded}, {"kinds", kinds}, {"scheduled", scheduled}, {"queued", queued},
                        {"applied", action_counts.total}};
    }
    json medevacs = json::array();
    for (size_t i = 0; i < vehicles.medevacs.size(); ++i) {
        const Medevac& m = vehicles.medevacs[i];
        medevacs.push_back({{"index", i}, {"phase", medevac_phase_name(m)}, {"x", m.pos.x}, {"y", m.pos.y},
                            {"spot", {m.spot.x, m.spot.y}}, {"riders", m.carried}, {"landed", m.landed},
                            {"seeks", m.seeks}, {"back", m.back}, {"ordered", m.ordered}});
    }
    r["vehicles"]["medevacs"] = medevacs;
    r["vehicles"]["medevac_counts"] = {{"aboard", units.specials.medevac_aboard},
                                       {"landed", units.specials.medevac_landed},
                                       {"flown", units.specials.medevac_flown}};
    i64 militia = 0;
    for (i64 i = 0; i < units.count; i++) {
        auto o = units.specials.officers.find(units.ids[(size_t)i]);
        militia += units.kinds[(size_t)i] == Kind::Police && o != units.specials.officers.end() &&
                   o->second == (u8)Kill_Source::Call_To_Arms;
    }
    json rallies = json::array();
    for (const Rally& ra : units.rallies)
        rallies.push_back({{"x", ra.center.x}, {"y", ra.center.y}, {"radius", ra.radius},
                           {"factor", ra.cooldown_mult}, {"left_s", ra.until - units.rally_time},
                           {"guns", rally_guns_near(ra.center, ra.radius)}});
    r["call_to_arms"] = {{"enlisted", battle_extras.ability_use_counts[(size_t)Stock_Item::CallArms]},
                         {"militia_alive", militia}};
    r["rallies"] = rallies;
    r["blasts"] = {{"levelled", buildings.levelled},
                   {"toppled", topple_state.toppled},
                   {"falling", topple_state.falls.size()},
                   {"bridge_cells_sunk", buildings.bridge_gaps.size()},
                   {"fuel_blasts", fuel_state.explosions},
                   {"flashes", blast_effects.flashes_made},
                   {"flashes_live", blast_effects.flashes.size()}};
    r["charges"] = {{"planted", units.n_c4},
                    {"detonations", c4_state.detonations},
                    {"drums_lit", c4_state.drums_lit},
                    {"zombies", c4_state.zombies}};
    r["demolition"] = {{"felled", demolition_state.felled},
                       {"turned_out", demolition_state.turned_out},
                       {"officers_out", demolition_state.officers_out}};
    json ships = json::array();
    for (i64 i = 0; i < units.count; ++i)
        if (units.kinds[(size_t)i] == Kind::Battleship) {
            const V2 p = units.positions[(size_t)i], d = units.dirs[(size_t)i];
            ships.push_back({{"x", p.x}, {"y", p.y}, {"hx", d.x}, {"hy", d.y}});
        }
    screen_hover_take();  // the preview as the pointer stands now
    const Ship_Preview pv = ship_preview();
    r["battleships"] = {{"placed", ship_state.placed},
                        {"ships", ships},
                        {"preview", pv.shown ? json{{"fits", pv.fits}, {"x", pv.centre.x}, {"y", pv.centre.y},
                                                    {"hx", pv.heading.x}, {"hy", pv.heading.y}}
                                             : json(nullptr)}};
    const bool shell_image = !config.art_shell_sprite.empty() && art_sprite_get(config.art_shell_sprite).ok;
    r["shells"] = {{"flying", units.mortar_shells.size()}, {"trails", blast_effects.trails.size()},
                   {"image", shell_image}};
    return r;
}

nlohmann::json selection_report() {
    using nlohmann::json;
    static const char* const DEPLOY[] = {"none", "heli", "apc", "medevac", "ac130"};
    auto ref = [](const Sel_Ref& r) { return json{{"kind", DEPLOY[(int)r.kind % 5]}, {"index", r.index}}; };
    const Selection& s = selection;
    json picked = json::array();
    for (i64 id : s.units) {
        i64 i = unit_index(id);
        if (i < 0 || i >= units.count) continue;
        V2 p = units.positions[(size_t)i];
        picked.push_back({{"index", i}, {"kind", report_kind_name(units.kinds[(size_t)i])}, {"x", p.x}, {"y", p.y}});
    }
    json refs = json::array();
    for (const Sel_Ref& r : s.refs) refs.push_back(ref(r));
    return {{"units", picked},       {"helis", s.helis},
            {"zones", s.zones},      {"zone_edge", {s.zone_edge[0], s.zone_edge[1]}},
            {"gate", s.gate - 1},    {"building", s.building - 1},
            {"evacs", s.evacs},      {"focus", ref(s.focus)},
            {"refs", refs}};
}

// A laid-out stat panel's texts and boxes (the HUD's or the loadout's).
nlohmann::json panel_json(const Stat_Panel& p) {
    using nlohmann::json;
    auto rect = [](const Statp_Rect& r) { return json{r.x0, r.y0, r.x1, r.y1}; };
    auto str = [](std::string_view v) { return std::string(v); };
    json r;
    const char* subject = p.unit_index >= 0 ? "unit"
                          : p.charge_count > 0 ? "charges"
                          : p.gate_index >= 0 ? "gate"
                          : p.edge_index >= 0 ? "wall"
                          : p.zone_index >= 0 ? "zone"
                          : p.building_index >= 0 ? "building"
                          : p.is_bridge ? "bridge"
                          : p.is_oil ? "oil"
                                     : "other";
    r["subject"] = subject;
    r["header_rgba"] = json{p.header_rgba[0], p.header_rgba[1], p.header_rgba[2], p.header_rgba[3]};
    r["kind"] = p.unit_index >= 0 && p.unit_index < units.count ? json(report_kind_name(units.kinds[(size_t)p.unit_index])) : json(nullptr);
    r["title"] = str(p.title);
    r["level"] = p.level;
    r["level_max"] = p.level_max;
    r["upgrades_page"] = p.upgrades_page;
    json rows = json::array(), ammo = json::array(), notes = json::array(), options = json::array(),
         ups = json::array(), buttons = json::array();
    for (i64 i = 0; i < p.row_count; i++) {
        const size_t k = (size_t)i;
        if (p.row_kind[k] == ROW_AMMO) {
            for (const Stat_Row& c : p.ammo_cells) ammo.push_back({{"label", str(c.label)}, {"value", str(c.value)}});
            continue;
        }
        json row = {{"label", str(p.rows[k].label)}, {"value", str(p.rows[k].value)}};
        if (p.row_kind[k] == ROW_HEADING) row["heading"] = true;
        if (p.value_warn[k]) row["warn"] = true;
        rows.push_back(row);
    }
    for (i64 i = 0; i < p.note_count; i++) notes.push_back(str(p.note_lines[(size_t)i]));
    for (i64 k = 0; k < p.bldg_line_count; k++)
        options.push_back({{"ability", str(lang_get(bldg_ability_key(p.bldg_facts[(size_t)k])))},
                           {"state", p.bldg_facts[(size_t)(5 + k)]},
                           {"picked", p.bldg_facts[(size_t)k] == p.bldg_facts[4]},
                           {"rect", rect(statp_row_rect(p, k))}});
    for (i64 u = 0; u < p.upgrade_count; u++) {
        std::string_view refund;
        const std::string_view buy = statp_up_captions(p, u, &refund);
        Statp_Rect refund_rect;
        const Statp_Rect buy_rect = statp_ups_rows(p, u, &refund_rect);
        ups.push_back({{"level", unit_tower_up(p.unit_index, p.upgrade_slots[(size_t)u])},
                       {"buy", str(buy)}, {"refund", str(refund)}, {"blocked", statp_up_blocked(p, u)},
                       {"buy_rect", rect(buy_rect)}, {"refund_rect", rect(refund_rect)}});
    }
    auto button = [&](bool on, std::string_view caption, const Statp_Rect& rc) {
        if (on) buttons.push_back({{"caption", str(caption)}, {"rect", rect(rc)}});
    };
    button(p.target_toggle, lang_get(p.target_choice == 0 ? "statpanel.target_near" : "statpanel.target_far"), p.target_rect);
    button(p.fire_tool != Tool::None, statp_fire_caption(p), p.fire_rect);
    button(p.has_upgrades || p.upgrades_page, lang_get(p.upgrades_page ? "statpanel.ups_back" : "statpanel.sp_upgrades"),
           p.upgrades_rect);
    button(p.can_refund, p.refund_text, p.refund_rect);
    button(p.can_level_up || p.at_max_level, p.level_text, p.level_rect);
    button(p.next_unpicked, lang_get("statpanel.next_unpicked"), p.next_unpicked_rect);
    r["rows"] = rows;
    r["ammo"] = ammo;
    r["notes"] = notes;
    r["next_level"] = str(p.next_level_text);
    r["options"] = options;
    r["upgrades"] = ups;
    r["buttons"] = buttons;
    r["box"] = json{p.x0, p.y0, p.x1, p.y1};
    r["split"] = p.split_row >= 0 ? json{p.x0 + p.col2_dx, p.y0, p.x1 + p.col2_dx, p.col2_y1} : json(nullptr);
    return r;
}

nlohmann::json stat_panel_report() {
    static const char* const DEPLOY[] = {"none", "heli", "apc", "medevac", "ac130"};
    Stat_Panel p;
    if (!statp_build(&p)) return nullptr;
    nlohmann::json r = panel_json(p);
    // The battle's vehicle panels: one in focus, or a group under the click cycle.
    const Sel_Ref focus = sel_current_ref();
    if (focus.kind != Deploy_Kind::None) {
        r["subject"] = "vehicle";
        r["vehicle"] = DEPLOY[(int)focus.kind % 5];
    } else if (sel_multi_count() > 0) {
        r["subject"] = "group";
    }
    return r;
}

nlohmann::json labels_report() {
    nlohmann::json out = nlohmann::json::array();
    for (const Hud_Label& l : hud_labels)
        out.push_back({{"text", std::string(l.text, (size_t)l.text_len)}, {"x", l.x}, {"y", l.y}, {"size", l.size},
                       {"ok", l.ok}, {"highlight", l.highlight}, {"bright", l.bright}});
    return out;
}

// The hovered building's card and the inspected building's class strip, as the HUD lays them out.
nlohmann::json card_report() {
    using nlohmann::json;
    const Bar_Rect bar = layout_toolbar();
    json r;
    Hover_Card c;
    if (bldg_hover_card(bar, &c)) {
        json rows = json::array();
        for (i64 i = 0; i < c.count; i++) rows.push_back({{"label", c.rows[(size_t)i].label}, {"value", c.rows[(size_t)i].value}});
        r["card"] = {{"building", hover_state.tool_hovered}, {"rows", rows}, {"box", json{c.x0, c.y0, c.x1, c.y1}}};
    } else {
        r["card"] = nullptr;
    }
    Class_Panel p;
    if (bldg_class_panel(bar, &p))
        r["class_panel"] = {{"building", hover_state.building_hovered}, {"title", p.title}, {"blurb", p.blurb},
                            {"box", json{p.x0, p.y0, p.x1, p.y1}}};
    else
        r["class_panel"] = nullptr;
    return r;
}

// The ability tooltip as the HUD builds it this frame.
nlohmann::json tooltip_report() {
    using nlohmann::json;
    Ability_Tip t;
    if (!abtip_fill(layout_toolbar(), &t)) return nullptr;
    json rows = json::array();
    for (i64 i = 0; i < t.row_count; i++)
        rows.push_back({{"label", t.row_labels[(size_t)i]}, {"value", t.row_values[(size_t)i]}, {"warn", t.row_flags[(size_t)i] != 0}});
    return {{"kind", t.kind},  {"title", t.title},   {"effect", t.effect},
            {"rows", rows},    {"note", t.note},     {"footer", t.footer},
            {"box", json{t.x0, t.y0, t.x1, t.y1}}};
}

nlohmann::json sel_panel_report() {
    using nlohmann::json;
    Sel_Panel p;
    if (!selp_build(&p)) return nullptr;
    json groups = json::array();
    for (i64 i = 0; i < p.group_count; i++) {
        const Sel_Group& g = p.groups[(size_t)i];
        groups.push_back({{"kind", report_kind_name(g.kind)}, {"tool", TOOL_NAMES[(int)g.tool]}, {"count", g.count},
                          {"value", g.value}, {"upgradable", g.upgradable}, {"upgrade_cost", g.upgrade_cost},
                          {"upgrade_text", std::string(selp_upgrade_text(g))}, {"shown", i < p.shown}});
    }
    return {{"units", p.unit_count}, {"groups", groups}, {"more", p.more}, {"total_value", p.total_value},
            {"owner", std::string(p.owner_text)}, {"box", json{p.x0, p.y0, p.x1, p.y1}}};
}

// The tutorial's checklist as the panel lays it out this frame.
nlohmann::json tutorial_report() {
    using json = nlohmann::json;
    const Tut_Layout l = tut_layout();
    json steps = json::array(), done = json::array();
    for (i64 i = 0; i < l.row_count; ++i) {
        const Tut_Row& row = l.rows[(size_t)i];
        std::string text;
        for (i64 m = 0; m < row.line_count; ++m) text += (m ? " " : "") + row.lines[(size_t)m];
        steps.push_back({{"step", tut_step_name(row.step)}, {"text", text}, {"ticked", row.done_age > 0}});
    }
    for (i64 s = 0; s < TUT_STEP_COUNT; ++s)
        if (tut_done(player_settings.tutorial_done, (Tut_Step)s)) done.push_back(tut_step_name((Tut_Step)s));
    json group = l.visible ? json(tut_group_name((Tut_Group)tutorial_state.group)) : json(nullptr);
    return {{"on", player_settings.tutorial}, {"group", group},   {"title", l.title},
            {"steps", steps},                 {"done", done},     {"intro", tutorial_state.intro_timer},
            {"box", json{l.x0, l.y0, l.x1, l.y1}}};
}

// The DEBRIEF card and the tips on it.
nlohmann::json debrief_report() {
    using json = nlohmann::json;
    const Tip_Card& c = tip_card;
    json tips = json::array(), texts = json::array(), spots = json::array(), dealt = json::array();
    for (i64 i = 0; i < c.count; ++i) {
        const Tip_Entry& e = c.entries[(size_t)i];
        tips.push_back(tips_id_name(e.tip));
        texts.push_back(std::string(e.text.data(), strnlen(e.text.data(), e.text.size())));
        spots.push_back(e.has_spot ? json{e.spot.x, e.spot.y} : json(nullptr));
        dealt.push_back(e.dealt);
    }
    const bool up = tips_card_up();
    const Tip_Card_Layout l = tips_card_layout(ui_size().x);
    const char* names[] = {"", "show", "next", "finish", "close"};
    json buttons = json::array();
    for (i64 i = 0; up && i < l.button_count; ++i) buttons.push_back(names[(size_t)l.buttons[(size_t)i].kind]);
    return {{"shown", up},   {"index", c.index}, {"tips", tips},          {"texts", texts},
            {"spots", spots}, {"dealt", dealt},   {"glow", c.glow_timer},  {"nudge", c.nudge_timer},
            {"box", up ? json{l.x0, l.y0, l.x1, l.y1} : json(nullptr)},   {"buttons", buttons}};
}

nlohmann::json hover_report() {
    const Hover_State& h = hover_state;
    return {{"gate", h.gate_hovered},         {"wall", h.wall_hovered},     {"zone", h.zone_hovered},
            {"tool", h.tool_hovered},         {"building", h.building_hovered},
            {"bridge", h.bridge_hovered},     {"unit", h.unit_hovered}};
}

nlohmann::json loadout_report() {
    using nlohmann::json;
    json r;
    r["sp_total"] = stage_skill_points();
    r["sp_spent"] = loadout_sp_spent();
    r["sp_left"] = loadout_sp_left();
    r["grant"] = stage_crowd_grant();
    json planning = json::array(), battle = json::array(), levels = json::object(), perks = json::array();
    if (!binds_state.labels_valid) binds_format_all();
    for (i64 s = 0; s < ROSTER_SLOTS; s++) {
        planning.push_back(TOOL_NAMES[(int)roster_slot_tool(s)]);
        Tool t = loadout_slot_tool(s);
        std::optional<Loadout_Item> it = loadout_item_of(t);
        const Bind_Label& key = binds_state.labels[(size_t)Bind::Slot1 + (size_t)s];
        battle.push_back({{"key", std::string(key.text, key.len)},
                          {"tool", TOOL_NAMES[(int)t]},
                          {"ability", it ? LOADOUT_NAMES[(int)*it] : ""},
                          {"level", it ? campaign_run.loadout[(size_t)*it] : 0}});
    }
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++)
        if (campaign_run.loadout[(size_t)i] != 0) levels[LOADOUT_NAMES[i]] = campaign_run.loadout[(size_t)i];
    for (const Perk_Slot& v : perk_slots()) {
        perks.push_back({{"perk", v.filled ? PERK_NAMES[(int)v.perk] : ""}, {"filled", v.filled}, {"locked", v.locked}});
    }
    r["planning"] = planning;
    r["battle"] = battle;
    r["levels"] = levels;
    r["perks"] = perks;
    const Loadout_Picker& p = loadout_ui.picker;
    if (p.open) {
        Picker_List l = loadout_picker_build(lo_screen_size());
        r["picker"] = {{"row", p.row}, {"slot", p.slot}, {"entries", l.count}};
    } else {
        r["picker"] = nullptr;
    }
    r["flash"] = loadout_flash.seconds_left > 0 ? json(std::string(loadout_flash_view())) : json(nullptr);
    r["panel"] = lo_panel.shown ? panel_json(lo_panel.panel) : json(nullptr);
    return r;
}

// The plan file of the current map key as the reader takes it.
nlohmann::json plan_file_report() {
    using nlohmann::json;
    const std::string key = game_status.map_key;
    if (key.empty()) return nullptr;
    const std::string path = prep_path(key);
    std::string bytes;
    const bool present = file_read_all(path, &bytes, PREP_FILE_MAX);
    Prep_Contents c;
    const bool ok = present && prep_decode(bytes, &c);
    const Plan_Snapshot& s = c.plan;
    json loadout = json::object();
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++)
        if (c.loadout[(size_t)i] != 0) loadout[LOADOUT_NAMES[i]] = c.loadout[(size_t)i];
    return {{"key", key},
            {"path", path},
            {"present", present},
            {"read", ok},
            {"bytes", bytes.size()},
            {"snipers", s.snipers.size()},
            {"mortars", s.mortars.size()},
            {"garrisons", s.garrisons.size()},
            {"turrets", s.nests.size()},
            {"mines", s.mines.size()},
            {"c4s", s.c4s.size()},
            {"ships", s.ships.size()},
            {"trap_runs", s.trap_runs.size()},
            {"zones", s.zone_sizes.size()},
            {"zone_corners", s.zone_corners.size()},
            {"gates", s.gates.size()},
            {"evacs", s.evacs.size()},
            {"picks", s.picks.size()},
            {"replays", c.replays.size()},
            {"loadout", loadout}};
}

// The local Workshop as the game sees it: subscribed ids, installed ids.
nlohmann::json workshop_report() {
    std::vector<u64> subscribed;
    ws_subscribed(&subscribed);
    nlohmann::json installed = nlohmann::json::array();
    for (const Ws_Installed& w : workshop_installed()) installed.push_back(w.id);
    return {{"subscribed", subscribed}, {"installed", installed}};
}

// The Workshop browser as the last layout left it.
nlohmann::json browser_report() {
    using nlohmann::json;
    static constexpr const char* TABS[] = {"top", "trending", "newest", "subscribed", "mine", "search"};
    const Ws_Screen& s = ws_screen;
    json cards = json::array();
    for (const Ws_Card& c : s.cards) {
        if (c.index < 0 || c.index >= (i64)ws_client.results.size()) continue;
        const Ws_Item& it = ws_client.results[(size_t)c.index];
        // The state label is the small text at the card's top right.
        std::string state;
        for (const Ed_Text& t : s.labels)
            if (t.small && t.y == c.y0 + 14 && t.x >= c.x0 && t.x <= c.x1) state = std::string(t.text);
        cards.push_back({{"id", it.id}, {"title", std::string(it.title)}, {"state", state}});
    }
    return {{"open", s.open}, {"tab", TABS[(int)s.tab % 6]}, {"page", s.page}, {"status", s.status}, {"cards", cards}};
}

// The run's files: the progress record and its file, the replay lists and the stage's flags.
nlohmann::json run_files_report() {
    using nlohmann::json;
    const Progress& p = progress_current;
    json stages = json::array();
    for (const Stage_Result& s : p.stages)
        stages.push_back({{"badge", std::string(badge_name((Badge)s.badge))}, {"percent", s.percent},
                          {"played", s.played}, {"won", s.won}});
    json history = json::array();
    for (size_t i = 0; i < p.history.size(); i++)
        if (p.history[i].present)
            history.push_back({{"stage", i}, {"money", p.history[i].money}, {"replays", p.history[i].replays.size()}});
    std::string path = p.key.empty() ? std::string() : progress_path(p.key);
    auto actions = [](const Replay_List& list) {
        json a = json::array();
        for (const Replay_Action& r : list) {
            V2 pa = replay_unpack(r.point_a);
            a.push_back({{"kind", REPLAY_KIND_NAMES[(u8)r.kind < REPLAY_ACTION_KINDS ? (u8)r.kind : 0]},
                         {"time", r.time}, {"x", pa.x}, {"y", pa.y}, {"done", r.done}, {"replay", r.replay},
                         {"pending", r.pending}});
        }
        return a;
    };
    json flags = json::array();
    for (const Marker_Flag& f : marker_flags) flags.push_back({{"x", f.pos.x}, {"y", f.pos.y}, {"alpha", f.alpha}});
    std::string flags_path = flags_stage_path(game_status.map_key, campaign_run.active ? campaign_run.stage : 0);
    return {{"progress_key", p.key},
            {"progress_file", path},
            {"progress_file_written", !path.empty() && path_is_file(path)},
            {"stages", stages},
            {"resume_stage", p.resume_stage},
            {"history", history},
            {"hardcore_battle", p.hardcore_battle},
            {"replay_battle", actions(replay_battle)},
            {"replay_stage", actions(replay_stage)},
            {"flags", flags},
            {"flags_file", flags_path},
            {"flags_file_written", !flags_path.empty() && path_is_file(flags_path)}};
}

// The save files set aside and the saves that failed this run.
nlohmann::json saves_report() {
    using nlohmann::json;
    static const char* const WHY[] = {"none",       "too_big", "not_file", "no_access",
                                      "read_error", "newer",   "damaged",  "link"};
    const Save_Notices& n = save_notices;
    json aside = json::array(), failed = json::array();
    for (const Save_Set_Aside& e : n.set_aside)
        aside.push_back({{"file", e.path}, {"aside", e.aside}, {"why", WHY[(size_t)e.why]}});
    for (const std::string& f : n.failed) failed.push_back(f);
    return {{"set_aside", aside}, {"failed", failed}, {"told", n.shown}};
}

// The main menu's list as the player sees it, the selection and the status line.
// The globe screen's state and whether its world file loaded.
nlohmann::json custom_report() {
    using json = nlohmann::json;
    static constexpr const char* STATES[] = {"None", "Loading", "Ready", "Missing", "Failed", "Off"};
    static constexpr const char* RESULTS[] = {"None", "Ok", "Need_Cross", "Bad_Cross", "Code_Not_Found", "No_Data",
                                              "Network", "Cross_Not_Found", "Postal_Damaged", "Write_Failed",
                                              "Map_Too_Big", "No_Postal", "Damaged"};
    const Custom_Screen& s = custom_screen;
    json suggestions = json::array();
    for (i64 i = 0; i < town_results.count; ++i) {
        const Town_Result& t = town_results.items[(size_t)i];
        bool world = t.source == Town_Source::World;
        bool ok = t.row >= 0 && t.row < (i64)(world ? towns.world.rows.size() : towns.index.rows.size());
        suggestions.push_back({{"source", world ? "world" : "towns"},
                               {"row", t.row},
                               {"label", !ok ? "" : world ? world_label(t.row, town_results.text)
                                                          : town_label(t.row, town_results.text)}});
    }
    json job = nullptr;
    i32 step = 0, done = 0, total = 0;
    if (custom_job_progress(&step, &done, &total)) job = {{"step", step}, {"done", done}, {"total", total}};
    json result = nullptr;
    if (s.result_status != 0)
        result = {{"status", s.result_status < std::size(RESULTS) ? RESULTS[s.result_status] : "?"},
                  {"title", s.result_title},
                  {"stages", s.result_stages},
                  {"buildings", s.result_buildings}};
    json districts = json::array();
    for (i64 i = 0; i < s.district_count; ++i) districts.push_back(s.districts[(size_t)i]);
    return {{"open", s.open},
            {"country", country_code(std::clamp<i64>(country_search, 0, COUNTRY_COUNT - 1))},
            {"saved_country", country_code(std::clamp<i64>(player_settings.custom_country, 0, COUNTRY_COUNT - 1))},
            {"place", s.place},
            {"cross", s.cross},
            {"focus", s.focus == Custom_Field::Place ? "place" : "cross"},
            {"towns", {{"country", towns.index.country}, {"state", STATES[(int)towns.state]}, {"rows", towns.index.rows.size()}}},
            {"world", {{"state", STATES[(int)towns.world_state]}, {"rows", towns.world.rows.size()}}},
            {"suggestions", suggestions},
            {"list_open", s.list_open},
            {"selected", s.selected},
            {"picked", s.picked ? s.picked_town : -1},
            {"districts", districts},
            {"status", s.status},
            {"status_error", s.status_error},
            {"status_hint", s.status_hint},
            {"streets_there", s.streets_there},
            {"job", job},
            {"result", result}};
}

nlohmann::json globe_report() {
    using nlohmann::json;
    const Globe_View& v = globe_view;
    static constexpr const char* RUN_MODES[] = {"Normal", "Hardcore", "Ultra"};
    json pins = json::array();
    for (const Globe_Pin& p : v.pins)
        pins.push_back({{"entry", p.entry}, {"lon", p.lon}, {"lat", p.lat}, {"state", p.state}, {"locked", p.locked}});
    json dive = nullptr;
    if (v.dive) dive = {{"timer", v.dive_timer}, {"pin", v.dive_pin}};
    json tip = nullptr;
    if (game_status.app_mode == App_Mode::Globe) {
        const Run_Mode_Tip t = run_mode_tip(ui_size(), {v.mouse[0], v.mouse[1]});
        if (t.shown) tip = {{"lines", t.lines}, {"box", {t.x, t.y, t.x + t.w, t.y + t.h}}};
    }
    return {{"loaded", globe_data.loaded},
            {"level", v.level == Globe_Level::List ? "List" : "Home"},
            {"tab", v.tab},
            {"show_info", v.show_info},
            {"selected", menu_selected},
            {"run_mode", RUN_MODES[(size_t)mm_run_mode(menu_selected)]},
            {"run_modes_offered", mm_entry_run_phase(menu_selected)},
            {"hover_pin", v.hover_pin},
            {"rows", v.rows},
            {"list_scroll", v.list_scroll},
            {"nukes", globe_pins_state.nukes.size()},
            {"satellites", globe_satellite_count()},
            {"land_triangles", globe_draw_batches.land_tris},
            {"tiles_visible", globe_draw_batches.tiles_visible},
            {"view", {{"lon", v.view_lon}, {"lat", v.view_lat}, {"altitude", v.altitude}}},
            {"pins", pins},
            {"dive", dive},
            {"tip", tip},
            {"font_growth", globe_font_growth()}};
}

nlohmann::json editor_report() {
    using nlohmann::json;
    if (game_status.app_mode != App_Mode::Editor)
        return editor.test_playing ? json{{"test_playing", true}} : json(nullptr);
    static constexpr const char* TOOLS[] = {"Select", "Box", "Building", "Road", "Bridge", "Water",
                                            "Green", "No_Civ", "Stages", "Image", "Slice", "Move"};
    static constexpr const char* MODALS[] = {"None", "Name", "Open", "Choice", "Help",
                                             "Setting", "Subtitle", "Welcome", "Height", "Ref_Width"};
    static constexpr const char* DRAGS[] = {"none", "grab", "vertex", "box_select", "box_building", "slice",
                                            "no_civ_place", "no_civ_radius", "stage_vertex", "ref_move",
                                            "ref_corner", "ref_turn"};
    const Editor_State& e = editor;
    const Builder_State& b = builder;
    editor_layout_toolbar();
    json draft = json::array();
    for (V2 p : e.draft) draft.push_back({p.x, p.y});
    json widgets = json::array();
    for (const Ed_Widget& w : ed_widgets)
        widgets.push_back({{"rect", {w.x0, w.y0, w.x1, w.y1}},
                           {"act", (int)w.act},
                           {"payload", w.payload},
                           {"label", w.text},
                           {"enabled", w.enabled},
                           {"active", w.active}});
    json selection = json::array();
    for (Ed_Ref r : ed_sel.sel) selection.push_back({(int)r.kind, r.index});
    // The open dialog as laid out now: its typed text, buttons and texts.
    json dialog = nullptr;
    if (e.modal != Ed_Modal::None) {
        editor_layout_modal();
        json dw = json::array(), dt = json::array();
        for (const Ed_Widget& w : ed_modal_widgets)
            dw.push_back({{"rect", {w.x0, w.y0, w.x1, w.y1}}, {"act", (int)w.act}, {"payload", w.payload}, {"label", w.text}, {"active", w.active},
                          {"enabled", w.enabled}});
        for (const Ed_Text& t : ed_modal_texts) dt.push_back(std::string(t.text));
        dialog = {{"kind", MODALS[(int)e.modal % 10]}, {"sub_kind", e.types_mode}, {"text", e.name_buf},
                  {"widgets", dw}, {"texts", dt}};
    }
    json stage_settings = json::array();
    if (b.cur_stage >= 0 && b.cur_stage < (i64)b.stages.size())
        for (const Stage_Setting& st : b.stages[(size_t)b.cur_stage].settings)
            stage_settings.push_back({st.key, st.value});
    // The right panel's texts top to bottom, and the crowd table's figures.
    json panel = json::array();
    const f32 panel_x = ed_ui_size().x - 360;
    for (const Ed_Text& t : ed_texts)
        if (t.x >= panel_x && t.y >= 48) panel.push_back({{"y", t.y}, {"text", std::string(t.text)}});
    json crowd = json::array();
    for (const Ed_Crowd_Row& r : editor_campaign_rows())
        crowd.push_back({{"civilians", r.civilians}, {"kept", r.kept}, {"land_km2", r.land_km2}, {"sites", r.sites},
                         {"zombies", r.zombies}, {"money", r.money}, {"sp", r.sp}});
    json sum = nullptr;
    if (editor_sel_summary().kinds == 1u) {
        const Ed_Bldg_Sum& s = editor_sel_building_sum();
        sum = {{"height", s.same_height ? json(std::string(editor_height_text(s.height))) : json("mixed")},
               {"use", s.same_kind ? json(std::string(editor_use_text(s.kind))) : json("mixed")},
               {"type", s.same_type ? json(s.type) : json("mixed")},
               {"type_class", s.same_type && !s.type.empty() ? (int)bldg_class_by_name(s.type) : 0},
               {"play_class", editor_sel_summary().count == 1 ? (int)editor_play_list_of(editor_sel_buildings()[0]) : -1}};
    }
    json warning_list = json::array(), dismissed = json::array();
    for (const Ed_Warning& w : e.warnings) {
        bool shown = false;
        for (V2 m : e.warning_marks) shown |= m.x == w.pos.x && m.y == w.pos.y;
        warning_list.push_back({{"pos", {w.pos.x, w.pos.y}}, {"road", w.road}, {"shown", shown}});
    }
    for (const auto& [lon, lat] : e.dismissed_bridges) dismissed.push_back({lon, lat});
    // The squares sorted, so that a report reads the same from run to run.
    auto squares = [](auto pick) {
        std::vector<Tile> v;
        pick(&v);
        std::sort(v.begin(), v.end());
        json out = json::array();
        for (const Tile& t : v) out.push_back({t.first, t.second});
        return out;
    };
    auto in_state = [&](u8 st) {
        return squares([&](std::vector<Tile>* v) {
            for (const auto& [t, s] : b.expand_state)
                if (s == st) v->push_back(t);
        });
    };
    // The current stage's control points, and whether the stage before it lies inside it.
    json stage_points = json::array(), stage_nested = nullptr;
    if (b.cur_stage >= 0 && b.cur_stage < (i64)b.stages.size()) {
        const std::vector<V2>& cur = b.stages[(size_t)b.cur_stage].outline;
        for (V2 p : cur) stage_points.push_back({p.x, p.y});
        if (b.cur_stage > 0 && cur.size() >= 3 && b.stages[(size_t)b.cur_stage - 1].outline.size() >= 3)
            stage_nested = stage_contains(cur, b.stages[(size_t)b.cur_stage - 1].outline);
    }
    json expand = {{"on", e.expand_on},
                   {"queued", b.expand_queue.size()},
                   {"fetched", squares([&](std::vector<Tile>* v) { v->assign(b.expand_fetched.begin(), b.expand_fetched.end()); })},
                   {"empty", squares([&](std::vector<Tile>* v) { v->assign(b.expand_empty.begin(), b.expand_empty.end()); })},
                   {"waiting", in_state(0)},
                   {"fetching", in_state(1)},
                   {"failed", in_state(2)}};
    return {{"map", e.map_stem},
            {"title", e.display_name},
            {"selection", selection},
            {"undo", ed_history.undo.size()},
            {"redo", ed_history.redo.size()},
            {"counts",
             {{"buildings", b.buildings.size()},
              {"roads", b.roads.size()},
              {"water_areas", b.water_areas.size()},
              {"water_lines", b.water_lines.size()},
              {"greens", b.greens.size()},
              {"no_civ", b.no_civ.size()},
              {"places", b.places.size()}}},
            {"stages", b.stages.size()},
            {"stage", b.cur_stage},
            {"tool", TOOLS[(int)e.tool % 12]},
            {"snap_m", editor_snap_m(e.snap_index)},
            {"view", e.heights_view ? "heights" : e.types_view ? "types" : "plain"},
            {"zoom", camera.zoom},
            {"centre", {camera.centre.x, camera.centre.y}},
            {"modal", MODALS[(int)e.modal % 10]},
            {"status", e.status},
            {"status_error", e.status_error},
            {"toast", e.toast},
            {"dialog", dialog},
            {"stage_settings", stage_settings},
            {"dirty", e.dirty},
            {"expand", expand},
            {"warnings", e.warnings.size()},
            {"stage_points", stage_points},
            {"stage_nested", stage_nested},
            {"check",
             {{"play_ok", editor_play_ok},
              {"cut_bridges", ed_check_last.cut_bridges},
              {"supports", ed_check_last.supports},
              {"sealed_regions", ed_check_last.regions},
              {"sealed_cells", ed_check_last.cells}}},
            {"highlight_triangles", ed_fills.pos.size() / 3},
            {"warning_list", warning_list},
            {"dismissed", dismissed},
            {"ref",
             {{"path", e.ref.path},
              {"size", {ed_ref.px_w, ed_ref.px_h}},
              {"centre", {e.ref.centre.x, e.ref.centre.y}},
              {"width_m", e.ref.width},
              {"turn", e.ref.turn},
              {"opacity", e.ref.opacity},
              {"shown", e.ref.shown},
              {"placed", e.ref.placed},
              {"missing", e.ref.missing},
              {"loading", ed_ref.job != nullptr}}},
            {"meshes",
             {{"roads", b.road_mesh.vertices},
              {"greens", b.green_mesh.vertices},
              {"water", b.water_mesh.vertices},
              {"buildings", b.building_mesh.vertices}}},
            {"widgets", widgets},
            {"draft", draft},
            {"drag", DRAGS[(int)e.drag % 12]},
            {"panel", panel},
            {"buildings_selected", sum},
            {"crowd", crowd},
            {"crowd_table", {ed_ctable.table.min.x, ed_ctable.table.min.y, ed_ctable.table.max.x, ed_ctable.table.max.y}},
            {"save",
             {{"running", editor_save_running()},
              {"saves", ed_save_last.saves},
              {"status", ed_save_last.status},
              {"ok", ed_save_last.ok},
              {"files", ed_save_last.files}}},
            {"test_playing", e.test_playing}};
}

nlohmann::json menu_report() {
    using nlohmann::json;
    json entries = json::array();
    for (size_t i = 0; i < scenario_list.size(); ++i) {
        const Scenario_Entry& e = scenario_list[i];
        json badges = json::array();
        const Progress* p = i < menu_progress.size() ? &menu_progress[i] : nullptr;
        for (i64 st = 0; st < e.stages; ++st)
            badges.push_back(p && st < (i64)p->stages.size() ? p->stages[(size_t)st].badge : 0);
        entries.push_back({{"name", entry_display_name(e)},
                           {"key", e.key},
                           {"stages", e.stages},
                           {"locked", campaign_entry_locked((i64)i)},
                           {"map_present", e.map_present},
                           {"badges", badges}});
    }
    return {{"entries", entries}, {"selected", menu_selected}, {"status", menu_status}};
}

// The campaign being played: its entry's key, its name and the stage (from 1).
nlohmann::json campaign_report() {
    const Campaign_Run& run = campaign_run;
    if (!run.active) return nullptr;
    return {{"name", run.campaign.name},
            {"progress_key", stage_start_state.progress_key},
            {"stage", run.stage + 1},
            {"stages", (i64)run.campaign.stages.size()}};
}

// The unlocks: what the player holds beyond the start set, the notices still
// queued, the one open, how many are left, and the stage label shown.
nlohmann::json unlocks_report() {
    using nlohmann::json;
    const Unlock_State& u = unlock_state;
    json granted = json::array(), queued = json::array();
    for (const Unlock_Entry& e : u.order)
        if (unlock_held(e)) granted.push_back(unlock_entry_text(e));
    for (const Unlock_Entry& e : u.notices) queued.push_back(unlock_entry_text(e));
    json notice = nullptr;
    if (confirm_modal.open && confirm_modal.notice)
        notice = {{"entry", unlock_entry_text(u.notice)}, {"name", unlock_entry_name(u.notice)}};
    return {{"granted", granted}, {"queued", queued}, {"notice", notice}, {"left", unlocks_left()},
            {"breach_restarts", u.breach_restarts}};
}

nlohmann::json stage_label_report() {
    if (!stage_label_shown()) return nullptr;
    const std::string text = stage_label_text();
    Hud_Box b;
    const f32 y = stage_label_rect(text, &b);
    return {{"text", text}, {"y", y}, {"box", {b.left, b.top, b.right, b.bottom}}};
}

// The stage being played: where it stands in its campaign, its money and SP, and its result.
nlohmann::json stage_report() {
    const Campaign_Run& run = campaign_run;
    if (!run.active) return nullptr;
    nlohmann::json result = nullptr;
    Game_State gs = game_status.game_state;
    if (gs == Game_State::Won || gs == Game_State::Lost)
        result = {{"won", gs == Game_State::Won},
                  {"share", battle_result.share},
                  {"badge", std::string(badge_name(battle_result.badge))}};
    i64 sp = stage_skill_points();
    return {{"campaign", run.campaign.name},
            {"n", run.stage + 1},
            {"total", (i64)run.campaign.stages.size()},
            {"money", stage_globals.money},
            {"sp", sp},
            {"sp_left", sp - loadout_sp_spent()},
            {"carried_money", stage_economy.carried},
            {"carried_plan", !plan_snapshot_empty(run.carried)},
            {"result", result}};
}

nlohmann::json daily_report() {
    using nlohmann::json;
    const Daily_Roll& roll = daily_state.active ? daily_state.current : daily_dialog_roll();
    json units = json::array(), items = json::array(), perks = json::array();
    for (Tool t : roll.hand.units) units.push_back(TOOL_NAMES[(int)t]);
    for (Loadout_Item i : roll.hand.items) items.push_back(LOADOUT_NAMES[(int)i]);
    for (Perk p : roll.hand.perks) perks.push_back(PERK_NAMES[(int)p]);
    return {{"active", daily_state.active},
            {"today", daily_today()},
            {"saved_date", daily_saved_date()},
            {"roll",
             {{"ok", roll.ok}, {"day", roll.day}, {"campaign", roll.campaign}, {"stage", roll.stage}, {"units", units},
              {"abilities", items}, {"perks", perks}, {"mutator", roll.mutator}}}};
}

nlohmann::json mods_report_json() {
    using nlohmann::json;
    static constexpr const char* SOURCES[] = {"own", "workshop", "builtin"};
    static constexpr const char* STATES[] = {"ok", "missing", "downloading", "too_big"};
    static constexpr const char* RULE_SOURCES[] = {"config", "balance", "stage", "mod", "sandbox"};
    const Mods_State& s = mods_state;
    json list = json::array();
    for (const Mod& m : s.mods) {
        i64 applied = 0, ignored = 0;
        for (const Mod_Line& l : m.lines) {
            if (l.status == Mod_Line_Status::Applied) applied++;
            else if (l.status != Mod_Line_Status::Overridden) ignored++;
        }
        list.push_back({{"name", m.name}, {"source", SOURCES[(int)m.source % 3]}, {"state", STATES[(int)m.state % 4]},
                        {"enabled", m.enabled}, {"applied", applied}, {"ignored", ignored}});
    }
    json tweak = nullptr;
    Mod_Key k;
    if (tweak_state.open && tweak_selected_key(&k)) {
        Rule_Source src = Rule_Source::Config;
        i64 index = -1;
        const std::string value(mod_rule_value(k.key, &src, &index));
        tweak = {{"key", std::string(k.key)}, {"value", value}, {"source", RULE_SOURCES[(int)src % 5]}};
    }
    return {{"screen", ms_state.open}, {"list", list}, {"modded", mods_modded_play(s)}, {"editing", s.editing},
            {"say", std::string(ms_state.say, (size_t)ms_state.say_len)}, {"tweak", tweak}};
}

nlohmann::json sandbox_report() {
    using nlohmann::json;
    const Sandbox_State& s = sandbox_state;
    static constexpr const char* TABS[] = {"place", "deploy", "spawn", "world", "rules"};
    static constexpr const char* TOOLS[] = {"none", "spawn", "ignite", "demolish", "mosh"};
    static constexpr const char* KINDS[] = {"zombies", "explosive", "shielded", "giant", "civilians"};
    json rules = json::object();
    for (i64 r = 0; r < SANDBOX_RULE_COUNT; ++r) {
        std::string v;
        if (sandbox_rule_find(SANDBOX_RULES[r].key, &v)) rules[SANDBOX_RULES[r].key] = v;
    }
    std::string file;
    if (!file_read_all(SANDBOX_RULES_FILE, &file, SANDBOX_RULES_MAX)) file.clear();
    i64 lit = 0;
    for (u8 g : fuel_state.gone_up) lit += g != 0;
    return {{"on", s.sandbox_on},
            {"switch", player_settings.sandbox},
            {"panel_open", s.panel_open},
            {"tab", TABS[(int)s.tab % 5]},
            {"tool", TOOLS[(int)s.tool % 5]},
            {"spawn_kind", KINDS[(int)s.spawn_kind % 5]},
            {"spawn_count", SANDBOX_SPAWN_COUNTS[std::clamp<i64>(s.spawn_count, 0, 3)]},
            {"live_units", units.n_civilian + units.n_zombie},
            {"unit_cap", config.sandbox_unit_cap},
            {"dragging", s.dragging},
            {"rules", rules},
            {"rules_file", file},
            {"fuel_lit", lit},
            {"pits", units.pits.size()},
            {"pits_started", units.mosh_started},
            {"flash", std::string(flash_text())}};
}

// The co-op session as this machine sees it.
// The map transfer: the one under way, and the last one finished (with the
// received map's folder on a guest).
nlohmann::json coop_transfer_report() {
    const Coop_State& c = coop_state;
    u64 print = 0, bytes = 0, total = 0;
    coop_map_transfer_bytes(&print, &bytes, &total);
    char hex[24], done[24];
    snprintf(hex, sizeof hex, "%016llx", (unsigned long long)print);
    snprintf(done, sizeof done, "%016llx", (unsigned long long)c.map_done);
    nlohmann::json t = {{"state", coop_map_transfer_state()},
                        {"fingerprint", hex},
                        {"bytes", bytes},
                        {"total", total},
                        {"done", c.map_done != 0 ? nlohmann::json(done) : nlohmann::json(nullptr)}};
    if (c.map_done != 0 && c.side == Side::Guest) {
        const std::string folder = coop_map_folder(c.map_done);
        t["folder"] = folder;
        t["folder_present"] = path_is_dir(folder);
    }
    return t;
}

nlohmann::json coop_report() {
    using nlohmann::json;
    const Coop_State& c = coop_state;
    static constexpr const char* PHASES[] = {"off", "waiting", "connected"};
    json where = nullptr;
    Coop_Where w;
    bool have = false;
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.where_have) {
        w = c.where_got;
        have = true;
    } else if (c.phase != Coop_Phase::Off && c.side == Side::Host) {
        w = coop_where_now();
        have = true;
    }
    json last_hash = nullptr;
    if (c.lock.last_compared.tick >= 0) {
        char h[24];
        snprintf(h, sizeof h, "%016llx", (unsigned long long)c.lock.last_compared.hash);
        last_hash = {{"tick", c.lock.last_compared.tick}, {"hash", h}};
    }
    if (have) {
        char print[24];
        snprintf(print, sizeof print, "%016llx", (unsigned long long)w.print);
        where = {{"key", w.key}, {"stage", w.stage}, {"flags", w.flags}, {"print", print}, {"workshop", w.workshop}};
    }
    return {{"phase", PHASES[(int)c.phase % 3]},
            {"side", c.side == Side::Host ? "host" : "guest"},
            {"greeted", c.greeted},
            {"link", {{"kind", link_kind_name(c.link.kind)}, {"state", link_state_name(c.link.state)}}},
            {"peer", c.peer_name},
            {"steam_session", c.steam_session},
            {"lobby", c.lobby_id},
            {"following", c.following},
            {"stage_key", coop_stage_key()},
            {"status", menu_status},
            {"where", where},
            {"transfer", coop_transfer_report()},
            {"money", stage_globals.money},
            {"gift", c.gift},
            {"gtook", c.gtook},
            {"board_number", c.board_number},
            {"owned", c.guest_lines},
            {"ready", {{"mine", c.my_ready}, {"peer", c.peer_ready}}},
            {"undo", c.undo_log.size()},
            {"battle", c.battle_live},
            {"tick", c.tick},
            {"hash", last_hash},
            {"desync", c.lock.first_desync}};
}

nlohmann::json state_report() {
    using nlohmann::json;
    json r;
    r["screen"] = screen_name();
    r["phase"] = phase_name(game_status.game_state);
    r["money"] = stage_globals.money;
    V2 ws = install_world.world_size;
    r["world"] = {{"w_m", ws.x}, {"h_m", ws.y}};
    {
        const Bake_Outcome b = install_world.bake;
        f64 ms = 0;
        for (f64 m : install_world.install_ms) ms += m;
        r["install"] = {{"bake", b == Bake_Outcome::Hit     ? "hit"
                                 : b == Bake_Outcome::Baked ? "baked"
                                 : b == Bake_Outcome::Unfit ? "unfit"
                                                            : "none"},
                        {"ms", ms}};
    }
    Rect vb = view_world_bounds(camera_view_build(), ws);
    r["view"] = {{"x0", vb.min.x}, {"y0", vb.min.y}, {"x1", vb.max.x}, {"y1", vb.max.y}};
    safezone_refresh();
    json zones = json::array();
    for (size_t zi = 0; zi < zone_state.zones.size(); ++zi) {
        const Safe_Zone& z = zone_state.zones[zi];
        json corners = json::array();
        for (V2 c : z.corners) corners.push_back({c.x, c.y});
        json levels = json::array();
        for (u8 l : z.levels) levels.push_back(l);
        zones.push_back({{"corners", corners},
                         {"area_m2", ring_area(z.corners)},
                         {"wall_m", outline_length(z)},
                         {"price", zone_price_alone(z)},
                         {"levels", levels},
                         {"value", zone_value((i64)zi)}});
    }
    r["zones"] = zones;
    json gates = json::array();
    for (V2 g : gate_plan.gate_spots) gates.push_back({g.x, g.y});
    r["gates"] = gates;
    i64 wall_lines = 0;
    for (const Safe_Zone& z : zone_state.zones) wall_lines += z.corners.size() == 2;
    r["walls"] = {{"lines", wall_lines}, {"length_m", wall_lines_length(-1)}};
    r["board_total"] = board_value_total();
    r["undo_depth"] = undo_depth();
    json placed = json::array();
    for (i64 i = 0; i < units.count; ++i) {
        Kind k = units.kinds[(size_t)i];
        if (k == Kind::Civilian || k == Kind::Zombie || k == Kind::Corpse || k == Kind::Police) continue;
        i64 id = units.ids[(size_t)i];
        auto lv = units.levels.find(id);
        auto bl = units.roof_bldg.find(id);
        auto post = units.garrison_posts.find(id);
        auto ups = units.tower_ups.find(id);
        i64 building = bl != units.roof_bldg.end() ? bl->second : post != units.garrison_posts.end() ? post->second.bldg : -1;
        V2 p = units.positions[(size_t)i];
        placed.push_back({{"kind", report_kind_name(k)},
                          {"level", lv == units.levels.end() ? 1 : lv->second},
                          {"building", building},
                          {"x", p.x},
                          {"y", p.y},
                          {"price", unit_value(i)},
                          {"upgrades", ups == units.tower_ups.end() ? std::array<u8, 4>{} : ups->second},
                          {"variant", payload_name(unit_payload(i))}});
    }
    r["units"] = placed;
    i64 mines_plain = 0, mines_chem = 0, drums = 0;
    for (i64 i = 0; i < units.count; ++i) {
        const Kind k = units.kinds[(size_t)i];
        if (k != Kind::Mine && k != Kind::C4) continue;
        const Charge c = unit_charge(i);
        if (k == Kind::C4) drums += c == Charge::Napalm;
        else if (c == Charge::Chemical) mines_chem++;
        else mines_plain++;
    }
    r["mines"] = {{"plain", mines_plain}, {"chemical", mines_chem}, {"napalm", drums}};
    r["trap_cells"] = {{"spikes", units.trap_paint_n[(size_t)Trap_Area::Spikes]},
                       {"oil", units.trap_paint_n[(size_t)Trap_Area::Oil]}};
    {
        // The traps at work in battle: oil fires burning now, the oil fuel
        // left, and the zombies standing on the spike strip (slowed) now.
        const Hazards& hz = units.hazards;
        i64 oil_fires = 0, on_spikes = 0;
        for (const Haz_Patch& p : hz.patches)
            oil_fires += p.kind == Haz_Kind::Fire && p.source == Kill_Source::Oil && hz.time < p.until;
        if (hz.spike_active)
            for (i64 i = 0; i < units.count; ++i) {
                if (units.kinds[(size_t)i] != Kind::Zombie) continue;
                i64 e;
                const Haz_Tile* t = hazard_tile_at(&hz, units.positions[(size_t)i], &e);
                on_spikes += t && t->spike[e];
            }
        r["traps_at_work"] = {{"oil_fires", oil_fires},
                              {"oil_fuel_cells", hz.spread.oil_cells},
                              {"spike_layer", hz.spike_active},
                              {"zombies_on_spikes", on_spikes}};
    }
    if (const Oil_Site* oil = oil_sel_current())
        r["oil_slick"] = {{"cell", {oil->cell[0], oil->cell[1]}},
                          {"cells", oil->cells.size()},
                          {"runs", oil->runs.size()},
                          {"edges", oil->edges.size()}};
    else
        r["oil_slick"] = nullptr;
    r["place_mode"] = tool_state.place_paint ? "paint" : "click";
    r["price_labels"] = (i64)upgrade_label_spots.size();
    i64 inside = 0;
    safezone_count_civilians(nullptr, false, &inside);
    i64 start = install_world.start_civilians[0];
    r["civilians"] = {{"alive", units.n_civilian},
                      {"safe", inside},
                      {"infected", units.total_infections},
                      {"dead", std::max<i64>(0, start - units.n_civilian)}};
    r["zombies"] = units.n_zombie;
    r["battle_s"] = stage_globals.battle_time;
    r["battle_stats"] = battle_stats_report();
    r["flash"] = flash_report();
    r["bar"] = bar_report();
    Game_State gs = game_status.game_state;
    if (gs == Game_State::Won || gs == Game_State::Lost) r["end"] = {{"won", gs == Game_State::Won}};
    else r["end"] = nullptr;
    r["building_view"] = bldg_view_name(bldg_view);
    const Tool tool = tool_armed();
    r["armed_tool"] = (int)tool < TOOL_COUNT ? TOOL_NAMES[(int)tool] : "None";
    r["selection"] = selection_report();
    r["hover"] = hover_report();
    r["stat_panel"] = stat_panel_report();
    r["sel_panel"] = sel_panel_report();
    r["labels"] = labels_report();
    r["building_card"] = card_report();
    r["tooltip"] = tooltip_report();
    r["board_value"] = board_value();
    r["specials"] = specials_report();
    r["endscreen"] = endscreen_report();
    r["run_files"] = run_files_report();
    r["steam"] = {{"backend", steam_backend_name()}, {"up", steam_is_up()}};
    r["workshop"] = workshop_report();
    r["browser"] = browser_report();
    r["coop"] = coop_report();
    r["achievements"] = achievements_unlocked();
    r["menu"] = menu_report();
    r["editor"] = editor_report();
    r["globe"] = globe_report();
    r["custom"] = custom_report();
    r["saves"] = saves_report();
    r["campaign"] = campaign_report();
    r["unlocks"] = unlocks_report();
    r["stage_label"] = stage_label_report();
    r["stage"] = stage_report();
    r["run_rank"] = {{"state", run_rank.state},       {"rank", run_rank.rank},
                     {"entries", run_rank.entries},   {"score", run_rank.score},
                     {"improved", run_rank.improved}, {"has_board", battle_result.board_known != 0},
                     {"modded_block", battle_result.modded != 0}, {"unranked_reason", battle_result.refused}};
    r["leaderboard"] = leaderboard_report();
    {
        static constexpr const char* PHASES[] = {"off", "loading", "running", "done"};
        const Perf_Test& t = perf_test;
        const bool judged = t.phase == Perf_Phase::Done && t.stats.count > 0;
        r["perftest"] = {{"phase", PHASES[(int)t.phase]},
                         {"frames", (i64)t.samples.size()},
                         {"verdict", judged ? json(PERF_VERDICT_KEYS[perf_verdict(t.stats, t.kept_up)]) : json(nullptr)},
                         {"kept_up", t.kept_up},
                         {"report", t.report_path.empty() ? json(nullptr) : json(t.report_path)}};
    }
    {
        // The diagnostics readout as the last frame printed it, one entry a row.
        json lines = json::array();
        std::string_view text = readout_last.text;
        while (!text.empty()) {
            const size_t nl = text.find('\n');
            lines.push_back(std::string(text.substr(0, nl)));
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        }
        const Readout_Box& b = readout_box;
        r["readout"] = {{"form", readout_last.form.empty() ? json(nullptr) : json(readout_last.form)},
                        {"lines", lines},
                        {"box", {{"x0", b.x0}, {"y0", b.y0}, {"x1", b.x1}, {"y1", b.y1}, {"text_bottom", b.text_bottom}}}};
        r["font_banner"] = dev_state.font_banner_frames > 0
                               ? json(font_banner_text(font_files.index, (i64)font_files.files.size()))
                               : json(nullptr);
        r["cured"] = units.cured.size();
    }
    r["usage"] = {{"sharing", usage_state.sharing}, {"asked", player_settings.usage_asked},
                  {"queued", usage_queued()}};
    r["bugreport"] = {{"open", bugreport_state.open}, {"status", bugreport_state.status_key},
                      {"path", bugreport_state.saved_path}};
    r["rates"] = {{"speed", frame_figures.rates.speed},
                  {"game_rate", frame_figures.rates.game_rate},
                  {"tick_ms", frame_figures.rates.tick_ms},
                  {"pool_threads", sim_pool.ready ? sim_pool.active + 1 : 1}};
    {
        // The session log: open, its path and the lines in its file now.
        i64 lines = 0;
        std::string text;
        if (!session_log.path.empty() && file_read_all(session_log.path, &text))
            lines = (i64)std::count(text.begin(), text.end(), '\n');
        r["sesslog"] = {{"open", session_log.open}, {"path", session_log.path}, {"lines", lines}};
    }
    {
        const Admin_State& a = admin_state;
        json shown = json::array();
        const i64 first = admin_first_shown();
        for (i64 i = first; i < (i64)a.list.size() && i < first + ADMIN_ROWS_SHOWN; i++)
            shown.push_back(console_commands()[(size_t)a.list[(size_t)i]].name);
        json selected = nullptr;
        if (!a.list.empty()) selected = console_commands()[(size_t)a.list[(size_t)a.selected]].name;
        r["console"] = {{"open", dev_state.console_open}, {"input", a.input}, {"recalled", a.recalled},
                        {"rows_shown", shown}, {"selected", selected}};
    }
    r.update(battle_report());
    json stock = json::object(), roster = json::array();
    for (i64 slot = 0; slot < ROSTER_SLOTS; ++slot) {
        Tool t = roster_slot_tool(slot);
        roster.push_back(TOOL_NAMES[(int)t]);
        std::optional<Stock_Item> item = tool_stock_item(t);
        if (!item) continue;
        stock[TOOL_NAMES[(int)t]] = {{"placed", stock_item_count(t)}, {"price", stock_price(*item)}};
    }
    r["stock"] = stock;
    r["roster"] = roster;
    Tut_New_Args tut = tut_new_args();
    r["tutorial_new"] = {{"name", tut.name}, {"place_key", tut.place_key}, {"use_key", tut.use_key}};
    r["tutorial"] = tutorial_report();
    r["debrief"] = debrief_report();
    r["loadout"] = loadout_report();
    r["plan_file"] = plan_file_report();
    {
        const Player_Settings& p = player_settings;
        r["difficulty"] = {{"difficulty", difficulty_word(p.difficulty)},
                           {"level", p.assist_level},
                           {"losses", p.assist_losses},
                           {"wins", p.assist_wins},
                           {"crowd_permille", assist_crowd_keep_permille()},
                           {"outbreak_percent", assist_outbreak_percent()}};
        const Mosh_Toast& t = mosh_toast;
        Mosh_Hint_Rect m;
        const bool up = mosh_hint_layout(&m);
        r["mosh_toast"] = {{"active", t.active}, {"shown_s", t.shown}, {"pits", t.last_pit_count},
                           {"tip_seen", p.tips_mosh_seen}, {"rect", up ? json{m.x0, m.y0, m.x1, m.y1} : json(nullptr)}};
        Officer_Toggle_Layout o;
        const bool panel = officer_toggle_rects(&o);
        r["officer_behavior"] = {{"behavior", officer_behavior == Officer_Behavior::Kite ? "Kite" : "Guard"},
                                 {"panel", panel ? json{o.x0, o.y0, o.x1, o.y1} : json(nullptr)},
                                 {"kite", panel ? json{o.kite[0], o.kite[1], o.kite[2], o.kite[3]} : json(nullptr)},
                                 {"guard", panel ? json{o.guard[0], o.guard[1], o.guard[2], o.guard[3]} : json(nullptr)}};
    }
    json refusals = json::array();
    for (const World_Label& l : world_labels)
        refusals.push_back({{"text", std::string(l.text, (size_t)l.len)}, {"x", l.position.x}, {"y", l.position.y},
                            {"seconds", l.seconds}});
    r["refusals"] = refusals;
    r["daily"] = daily_report();
    r["sandbox"] = sandbox_report();
    r["mods"] = mods_report_json();
    r["dump"] = {{"state", debug_dump_last.state_path}, {"report", debug_dump_last.report_path}};
    r["publish"] = {{"open", publish_state.open}, {"busy", publish_state.busy}, {"status", publish_state.status},
                    {"done_id", publish_state.done_id}};
    return r;
}

// A campaign or scenario file started as the menu starts an entry: the
// menu's own entry for that file when it lists one (a player's map keeps its
// key and fingerprint), else its map from the game's maps folder and its
// name the progress key.
void scenario_start(const std::string& file, bool resume) {
    if (scenario_list.empty()) refresh_scenario_list();
    for (const Scenario_Entry& listed : scenario_list)
        if (listed.file_path == file && listed.map_present) {
            const Scenario_Entry e = listed;
            if (play_scenario(e, false, resume, false, false, false) != Play_Outcome::Started)
                fprintf(stderr, "frame_shot: --scenario: %s did not start\n", file.c_str());
            return;
        }
    std::string text;
    if (!file_read_all(file, &text, CAMPAIGN_FILE_MAX)) {
        fprintf(stderr, "frame_shot: --scenario: cannot read %s\n", file.c_str());
        return;
    }
    Campaign c = campaign_parse(text);
    Scenario_Entry e;
    e.name = e.key = c.name;
    e.map = c.map;
    e.map_path = "maps/" + c.map + ".map";
    e.file_path = file;
    e.map_present = path_is_file(e.map_path);
    e.stages = (i64)c.stages.size();
    Play_Outcome o = play_scenario(e, false, resume, false, false, false);
    if (o == Play_Outcome::Rebuild)
        fprintf(stderr, "frame_shot: --scenario: %s: its map is missing, rebuilding it\n", file.c_str());
    else if (o != Play_Outcome::Started)
        fprintf(stderr, "frame_shot: --scenario: %s did not start\n", file.c_str());
}

// A round or rail beam in flight inside the camera's ground box.
bool shots_in_view() {
    const Rect box = view_world_bounds(camera_view_build(), install_world.world_size);
    auto in = [&](V2 p) { return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y; };
    for (const Bullet_Tracer& b : shot_effects.bullets)
        if (in(b.head)) return true;
    for (const Rail_Beam& b : shot_effects.beams)
        if (in(b.start) || in(b.start + b.dir * b.head)) return true;
    for (const Mortar_Shell& m : units.mortar_shells) {
        const f32 t = std::clamp((m.total - m.fuse) / std::max(m.total, 0.0001f), 0.0f, 1.0f);
        if (t >= 0.2f && t <= 0.8f && in(m.origin + (m.target - m.origin) * t)) return true;  // mid-flight
    }
    return false;
}

void after_frame(i64 frame, void* user) {
    Shot* s = (Shot*)user;
    // A frame that laid out no widgets leaves the list of a screen it no longer shows.
    const bool widgets_fresh = widgets_laid != s->widgets_laid;
    s->widgets_laid = widgets_laid;
    s->frames_run = frame + 1;
    s->delay = scripted_run_delay();  // the run forgets it when it ends
    // A continued run in a co-op session waits for the partner: the host
    // picks up a co-op save only while it is connected.
    const bool partner_due = s->args->continue_run && coop_state.phase != Coop_Phase::Off && !coop_state.greeted;
    if (!s->scenario_started && !s->args->scenario.empty() && !partner_due) {
        s->scenario_started = true;
        scenario_start(s->args->scenario, s->args->continue_run);
    }
    // Sandbox play: the FREE PLAY list's SANDBOX MODE switch, as the globe applies it.
    if (frame == 0 && s->args->sandbox) {
        player_settings.sandbox = true;
        globe_view.level = Globe_Level::List;
        globe_view.tab = 1;
        sandbox_mode_apply();
    }
    if (s->installed_at < 0 && install_world.installed_map && !osm_load_running()) s->installed_at = frame;
    for (const auto& [line, at] : s->args->console)
        if (s->installed_at >= 0 && frame == s->installed_at + at &&
            !console_run(line, screen_pick_point(input.mouse_pos))) {
            fprintf(stderr, "frame_shot: --console: no command \"%s\"\n", line.c_str());
        }
    if (s->args->battle >= 0 && s->installed_at >= 0 && frame == s->installed_at + s->args->battle) {
        ready_press();
        s->tick_at_battle = units.tick;
    }
    // The planning bar's slots, whatever the progress has unlocked.
    if (!s->args->plan_roster.empty() && game_status.game_state == Game_State::Planning) {
        player_settings.roster_plan.fill(Tool::None);
        for (size_t i = 0; i < s->args->plan_roster.size(); i++) player_settings.roster_plan[i] = s->args->plan_roster[i];
    }
    // Sandbox play: the battle abilities' stock is topped up, so none runs out.
    if (s->args->sandbox && game_status.game_state == Game_State::Playing) {
        sandbox_state.sandbox_on = true;
        player_settings.roster_battle = {Tool::Bomber, Tool::Nuke, Tool::Firebomb, Tool::Missile,
                                         Tool::Cluster, Tool::Stungas, Tool::AC130};
        if (!s->args->roster.empty()) {
            player_settings.roster_battle.fill(Tool::None);
            for (size_t i = 0; i < s->args->roster.size(); i++) player_settings.roster_battle[i] = s->args->roster[i];
        }
        for (int i = 0; i < STOCK_ITEM_COUNT; ++i)
            if (stock_is_battle_item((Stock_Item)i))
                stage_globals.stock[(size_t)i] = std::max(stage_globals.stock[(size_t)i], 99.0f);
    }
    // Turbo: more of the battle between two pictures, stepped as the frame steps it.
    // Never while a map is being loaded or installed (a stage change in the
    // battle): the install rebuilds the world the half-steps would walk.
    const Install_State& ins = install_state;
    const bool installing = ins.job || ins.staged || ins.pending_present || ins.restore_request ||
                            ins.loading_request || osm_load_running();
    for (i64 i = 1; i < s->args->turbo && !installing && game_status.game_state == Game_State::Playing && play_running(); i++)
        if (play_stepping(0.05f, true).changed) unit_colors_dirty = true;
    if (frame != s->args->frames - 1 + scripted_run_delay()) return;
    // Pictured: the game stays for its co-op peer while the session lasts.
    if (s->read) {
        if (coop_state.phase != Coop_Phase::Off && ++s->held < s->args->coop_hold) scripted_run_extend(1);
        return;
    }
    if (s->args->until_shots && s->shot_wait < 900 && !shots_in_view()) {
        s->shot_wait++;
        scripted_run_extend(1);
        return;
    }
    s->mode = game_status.app_mode;
    s->installed = install_world.installed_map;
    s->count = units.count;
    s->civilians = units.n_civilian;
    s->zombies = units.n_zombie;
    s->tick = units.tick;
    const World_Meshes& m = world_meshes;
    s->vertices = m.greens.count + m.water.count + m.roads.count + m.buildings.count;
    s->cam = camera;
    s->screen = screen_name();
    s->widgets = widgets_fresh ? widgets : std::vector<Widget>{};
    s->ui_scale = ui_scale_factor();
    if (!s->args->report.empty()) {
        s->report = state_report();
        nlohmann::json list = nlohmann::json::array();
        for (const Widget& w : s->widgets) {
            const f32 k = s->ui_scale;
            list.push_back({{"act", std::string(menu_act_name(w.act))},
                            {"label", w.label},
                            {"rect", {w.x0 * k, w.y0 * k, w.x1 * k, w.y1 * k}},
                            {"disabled", w.disabled}});
        }
        s->report["widgets"] = list;
    }
    s->w = app_width();
    s->h = app_height();
    s->pixels.assign((size_t)s->w * (size_t)s->h * 4, 0);
    s->read = s->w > 0 && s->h > 0 && gpu_read_pixels(0, 0, 0, s->w, s->h, s->pixels.data());
    if (!s->read) s->read_error = gpu_error_count() > 0 ? gpu_last_error() : "";
    if (s->read && s->args->coop_hold > 0 && coop_state.phase != Coop_Phase::Off) scripted_run_extend(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Lines as they come: a script reads a host's session code while it runs.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Shot_Args args;
    if (!parse_args(argc, argv, &args)) {
        fprintf(stderr,
                "usage: frame_shot OUT.png [--frames N] [--region NAME] [--keys \"SCRIPT\"] [--battle F] [--game DIR]"
                " [--report FILE.json] [--width W --height H] [--scenario FILE.cmp [--continue]] [--sandbox]"
                " [--roster TOOL,...] [--console \"LINE@F;...\"] [--plan-roster TOOL,...] [--turbo N]\n"
                "  [--coop-host PORT] [--coop-join ADDR] [--coop-code CODE] [+connect_lobby ID] [--coop-hold N]\n"
                "SCRIPT: words ACTION@FRAME: key:NAME click:X,Y rclick:X,Y mclick:X,Y move:X,Y wheel:+N, drop:PATH,\n"
                "  down:NAME up:NAME (hold a key or MOUSE_LEFT/RIGHT/MIDDLE), e.g. a tilt:\n"
                "  \"move:640,400@200 down:LEFT_ALT@201 down:MOUSE_MIDDLE@202 move:640,300@203 up:MOUSE_MIDDLE@204\"\n"
                "  world metres: wclick:X,Y wrclick:X,Y wmove:X,Y wdown:X,Y wup:X,Y look:X,Y\n"
                "  waits: wait:end (the battle's end), wait:install (the map install's end),\n"
                "  wait:coop (the co-op peer has greeted), wait:perftest (the performance test is done),\n"
                "  wait:idle (the play screen's intros are over and no map welcome is still to come)\n");
        return 2;
    }
    std::vector<Script_Event> events;
    std::string error;
    if (!script_parse(args.keys, &events, &error)) {
        fprintf(stderr, "frame_shot: --keys: %s\n", error.c_str());
        return 2;
    }
    // The picture's and the report's paths are taken before the game folder
    // becomes the current one.
    std::string out = args.out;
    std::string report = args.report;
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) {
            if (out[0] != '/') out = std::string(cwd) + "/" + out;
            if (!report.empty() && report[0] != '/') report = std::string(cwd) + "/" + report;
        }
    }
    std::string game = args.game.empty() ? exe_folder() + "/../game" : args.game;
    if (!path_is_dir(game) || chdir(game.c_str()) != 0) {
        fprintf(stderr, "frame_shot: no game folder at %s (--game DIR)\n", game.c_str());
        return 1;
    }
    startup_config_load();
    // As the command line's --region: a reload of the configuration (the
    // mods' at start-up) keeps it.
    if (args.region_set) startup.region = args.region;
    {
        const std::vector<std::string_view> words(args.game_args.begin(), args.game_args.end());
        command_line_run(words);
    }
    // Turbo steps the battle after the frame, while a simulation thread
    // could still be running the frame's last half-steps: none is used; and
    // each stepping runs all its half-steps, whatever they cost.
    if (args.turbo > 1) {
        config.sim_own_thread = false;
        config.sim_frame_budget_ms = 0;
    }

    Shot shot;
    shot.args = &args;
    std::string failure;
    Scripted_Run run;
    run.failure = &failure;
    run.frames = args.frames;
    run.events = std::move(events);
    run.width = args.width;
    run.height = args.height;
    run.after_frame = after_frame;
    run.user = &shot;
    int rc = scripted_run(run);
    // The saves made at exit (the cleanup's checkpoint, pending settings,
    // the Steam folder's) come after the last frame's report.
    save_notices_gather();
    if (!args.report.empty()) shot.report["saves"] = saves_report();
    if (!failure.empty()) {
        fprintf(stderr, "frame_shot: --keys: %s\n", failure.c_str());
        return 1;
    }
    if (rc != 0) {
        fprintf(stderr, "frame_shot: the game window could not be opened\n");
        return 1;
    }
    if (!shot.read) {
        // A run stopped before its last frame (a signal or time limit from
        // outside, or the game quitting) took no picture; a wait:end or
        // wait:install adds to the frames it needs.
        const i64 last = args.frames + shot.delay;
        if (shot.frames_run < last)
            fprintf(stderr, "frame_shot: the game stopped after %lld of %lld frames (%lld of them waits), before the picture\n",
                    (long long)shot.frames_run, (long long)last, (long long)shot.delay);
        else
            fprintf(stderr, "frame_shot: the last frame (%lld) could not be read back%s%s\n", (long long)(last - 1),
                    shot.read_error.empty() ? "" : ": ", shot.read_error.c_str());
        return 1;
    }
    for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;  // a picture, not a mask
    if (!stbi_write_png(out.c_str(), shot.w, shot.h, 4, shot.pixels.data(), shot.w * 4)) {
        fprintf(stderr, "frame_shot: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!report.empty()) {
        std::ofstream f(report);
        // Item titles come from the Workshop: a broken byte is replaced, not fatal.
        f << shot.report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        if (!f) {
            fprintf(stderr, "frame_shot: cannot write %s\n", report.c_str());
            return 1;
        }
    }
    printf("frame_shot: %s, %d x %d after %lld frames: %s, %s; %lld units (%lld civilians, %lld zombies), "
           "tick %lld (%lld since READY); %lld world vertices; camera zoom %.3f, tilt %.1f, turn %.1f degrees\n",
           out.c_str(), shot.w, shot.h, (long long)args.frames, app_mode_name(shot.mode),
           shot.installed ? "map installed" : "no map installed", (long long)shot.count, (long long)shot.civilians,
           (long long)shot.zombies, (long long)shot.tick,
           (long long)(args.battle >= 0 ? shot.tick - shot.tick_at_battle : 0), (long long)shot.vertices,
           shot.cam.zoom, shot.cam.tilt * 57.29578f, shot.cam.turn * 57.29578f);
    // What a script may click next: the screen and its widgets in window pixels.
    printf("frame_shot: screen %s; UI scale %.4f; %zu widgets\n", shot.screen.c_str(), shot.ui_scale,
           shot.widgets.size());
    for (const Widget& w : shot.widgets) {
        f32 k = shot.ui_scale;
        printf("  widget %.0f,%.0f-%.0f,%.0f %s%s \"%s\"\n", w.x0 * k, w.y0 * k, w.x1 * k, w.y1 * k,
               std::string(menu_act_name(w.act)).c_str(), w.disabled ? " (disabled)" : "", w.label.c_str());
    }
    return 0;
}
