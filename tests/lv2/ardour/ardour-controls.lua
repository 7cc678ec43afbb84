-- Ardour's controls of the bundle, headless (ardour7-lua, the dummy backend). "create": a new
-- session, a MIDI track with the plug-in, whose 96 controls then read the table's defaults, a
-- preset applied, after which they read that program's values, and the session saved. "reopen":
-- the saved session opened in a new run, where they read the program's values again. The
-- expected values come in files of "INDEX VALUE" lines; every mismatch is printed, and the
-- script fails if any is. (One session a run: Ardour 7.3's interpreter, with or without this
-- plug-in, now and then crashes or waits for ever when it opens a session after closing one, or
-- closes one it opened from disk.)
--   ardour7-lua ardour-controls.lua create SESSION_FOLDER DEFAULTS PROGRAM_VALUES PRESET_URI
--   ardour7-lua ardour-controls.lua reopen SESSION_FOLDER PROGRAM_VALUES
-- "automate": a held note played twice from the start, LEVEL first left alone, then on an
-- automation lane from 0.05 to 0.95 over two seconds: the port follows the lane, and the track's
-- level is not what it was without it.
--   ardour7-lua ardour-controls.lua automate SESSION_FOLDER

local mode, folder = arg[1], arg[2]
local uri = "https://kvarnlo.example/plugins/dorva-demo"
local failures = 0

local function expected (file)
  local values = {}
  for line in io.lines (file) do
    local index, value = line:match ("^(%d+) (%S+)$")
    values[tonumber (index)] = tonumber (value)
  end
  return values
end

local function plugin_of (route)
  local processor = route:nth_plugin (0)
  assert (not processor:isnil (), "the track has no plug-in")
  return processor
end

local function check (what, processor, values)
  local mismatches = 0
  for index = 0, 95 do
    local value = ARDOUR.LuaAPI.get_processor_param (processor, index, true)
    if math.abs (value - values[index]) > 1e-6 then
      print (string.format ("%s: control %d reads %.7f, expected %.7f", what, index, value, values[index]))
      mismatches = mismatches + 1
    end
  end
  print (string.format ("%s: %d of 96 controls read their values", what, 96 - mismatches))
  failures = failures + mismatches
end

assert (not AudioEngine:set_backend ("None (Dummy)", "", ""):isnil (), "no dummy backend")
AudioEngine:start (false)

if mode == "create" then
  local defaultsFile, programFile, presetUri = arg[3], arg[4], arg[5]
  assert (create_session (folder, "dorva", 48000), "no session made")
  local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                         true, ARDOUR.PluginInfo (), nil, nil, 1, "dorva", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local track = tracks:front ()
  local processor = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
  assert (not processor:isnil (), "Ardour finds no plug-in at " .. uri)
  track:add_processor_by_index (processor, 0, nil, true)
  check ("after adding", plugin_of (track), expected (defaultsFile))

  local plugin = plugin_of (track):to_insert ():plugin (0)
  local preset = plugin:preset_by_uri (presetUri)
  assert (preset ~= nil and preset.valid, "Ardour lists no preset " .. presetUri)
  assert (plugin:load_preset (preset), "the preset did not load")
  check ("after the preset", plugin_of (track), expected (programFile))

  Session:save_state ("", false, false, false, false, false)
  close_session ()
elseif mode == "automate" then
  assert (create_session (folder, "dorva", 48000), "no session made")
  local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                         true, ARDOUR.PluginInfo (), nil, nil, 1, "dorva", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local track = tracks:front ()
  local processor = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
  assert (not processor:isnil (), "Ardour finds no plug-in at " .. uri)
  track:add_processor_by_index (processor, 0, nil, true)
  local level = 29
  local lane = processor:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, level), false)
  lane:alist ():add (Temporal.timepos_t (0), 0.05, false, false)
  lane:alist ():add (Temporal.timepos_t (96000), 0.95, false, false)
  local midi = track:to_track ():to_midi_track ()

  -- The held note from the start, the port and the track's peak level read four times (the
  -- meter's channel 0 is the track's MIDI, 1 its first audio channel).
  local function pass ()
    Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (300000)
    midi:write_immediate_event (Evoral.EventType.MIDI_EVENT, 3, C.ByteVector ():add ({ 0x90, 57, 100 }):to_array ())
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    local readings = {}
    for i = 1, 4 do
      ARDOUR.LuaAPI.usleep (400000)
      readings[i] = { ARDOUR.LuaAPI.get_processor_param (processor, level, true), track:peak_meter ():meter_level (1, ARDOUR.MeterType.MeterPeak) }
    end
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    midi:write_immediate_event (Evoral.EventType.MIDI_EVENT, 3, C.ByteVector ():add ({ 0x80, 57, 0 }):to_array ())
    ARDOUR.LuaAPI.usleep (1500000)
    return readings
  end

  lane:set_automation_state (ARDOUR.AutoState.Off)
  local alone = pass ()
  lane:set_automation_state (ARDOUR.AutoState.Play)
  local automated = pass ()
  local moved, changed = 0, 0
  for i = 1, 4 do
    print (string.format ("at %.1f s: LEVEL %.3f, peak %.2f dB; on the lane LEVEL %.3f, peak %.2f dB",
                          0.4 * i, alone[i][1], alone[i][2], automated[i][1], automated[i][2]))
    if i > 1 and automated[i][1] > automated[i - 1][1] + 0.05 then moved = moved + 1 end
    if math.abs (automated[i][2] - alone[i][2]) > 3 then changed = changed + 1 end
  end
  if moved < 3 then print ("the port did not follow the lane"); failures = failures + 1 end
  if changed < 1 then print ("the lane did not change the sound"); failures = failures + 1 end
  AudioEngine:stop (false)
else
  local programFile = arg[3]
  assert (load_session (folder, "dorva"), "the saved session did not open")
  local reopened = Session:route_by_name ("dorva")
  assert (not reopened:isnil (), "the reopened session has no track dorva")
  check ("after saving and reopening", plugin_of (reopened), expected (programFile))
  -- Left open (see above), but no longer run by the engine when the interpreter ends.
  AudioEngine:stop (false)
end

if failures > 0 then
  print ("FAILED: " .. failures .. " controls read other values")
end
io.stdout:flush ()
os.exit (failures > 0 and 1 or 0)
