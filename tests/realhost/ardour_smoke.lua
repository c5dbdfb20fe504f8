-- Runs CV Murrel inside Ardour's headless Lua host (ardour7-lua) on the dummy
-- audio backend, whose capture ports carry a steady sine wave.
--
--   ardour7-lua ardour_smoke.lua create <session-dir> <session-name>
--     builds a stereo and a mono track with the plug-in, checks it passes the
--     signal at unity, sets each track's gain, checks the level change and the
--     value read back, saves, closes, loads the session again and checks once more.
--   ardour7-lua ardour_smoke.lua reload <session-dir> <session-name>
--     loads the saved session in a fresh host and checks the plug-ins came back.
--
-- Prints one "PASS: ..." or "FAIL: ..." line per check; exits non-zero on any failure.

io.stdout:setvbuf("line")

local kPluginName = "CV Murrel"
local kVendor = "Corvane"
local kGainName = "Gain"
local kGainLower, kGainUpper, kGainDefault = -60.0, 60.0, 0.0
local kTracks = {
  { name = "Stereo", channels = 2, gain = -12.0 },
  { name = "Mono", channels = 1, gain = 6.0 },
}
local kValueTolerance = 1e-3
local kLevelTolerance = 0.1 -- dB
local kSampleRate = 48000

local mode, sessionDir, sessionName = arg[1], arg[2], arg[3]

local passed, failed = 0, 0
local function check(ok, what)
  if ok then
    passed = passed + 1
    print("PASS: " .. what)
  else
    failed = failed + 1
    print("FAIL: " .. what)
  end
  return ok
end

local function near(a, b, tolerance) return a ~= nil and b ~= nil and math.abs(a - b) <= tolerance end

local function sleep_ms(ms) ARDOUR.LuaAPI.usleep(ms * 1000) end

-- The peak meter falls off slowly after a drop, so a level counts once two
-- reads a quarter second apart agree.
local function settled_level(route, channel)
  local meter = route:peak_meter()
  local last = meter:meter_level(channel, ARDOUR.MeterType.MeterPeak)
  for _ = 1, 40 do
    sleep_ms(250)
    local now = meter:meter_level(channel, ARDOUR.MeterType.MeterPeak)
    if now == last or math.abs(now - last) < 0.01 then return now end
    last = now
  end
  return last
end

local function levels_at(route, point, channels)
  route:set_meter_point(point)
  local levels = {}
  for c = 0, channels - 1 do levels[c] = settled_level(route, c) end
  return levels
end

-- Output after the plug-in (the fader is at unity) against the track's input.
local function check_level_change(route, channels, gainDb, what)
  local input = levels_at(route, ARDOUR.MeterPoint.MeterInput, channels)
  local output = levels_at(route, ARDOUR.MeterPoint.MeterPostFader, channels)
  for c = 0, channels - 1 do
    check(input[c] > -60 and input[c] < 0 and near(output[c] - input[c], gainDb, kLevelTolerance),
          string.format("%s: %s channel %d: in %.3f dBFS, out %.3f dBFS, change %.3f dB (expected %.1f)",
                        what, route:name(), c + 1, input[c], output[c], output[c] - input[c], gainDb))
  end
end

local function gain_index(plugin)
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_label(i) == kGainName then return i end
  end
  return nil
end

local function gain_value(proc, index)
  local value = ARDOUR.LuaAPI.get_processor_param(proc, index, true)
  return value
end

-- The plug-in on a track: its processor, its plug-in and the gain's index, or nil.
local function find_plugin(route, what)
  local proc = route:nth_plugin(0)
  if not check(not proc:isnil() and proc:name() == kPluginName,
               string.format("%s: %s carries \"%s\"", what, route:name(), kPluginName)) then
    return nil
  end
  local plugin = proc:to_insert():plugin(0)
  local index = gain_index(plugin)
  if not check(index ~= nil, string.format("%s: %s: the plug-in shows a \"%s\" parameter", what, route:name(),
                                           kGainName)) then
    return nil
  end
  return proc, plugin, index
end

local function check_io(route, proc, channels, what)
  local ins, outs = proc:input_streams():n_audio(), proc:output_streams():n_audio()
  check(ins == channels and outs == channels,
        string.format("%s: %s: plug-in runs %d in / %d out (expected %d)", what, route:name(), ins, outs, channels))
  check(proc:signal_latency() == 0, string.format("%s: %s: plug-in reports no latency", what, route:name()))
end

local function start_engine()
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  assert(backend and not backend:isnil(), "the dummy audio backend is missing")
  assert(backend:set_device_name("Sine Wave") == 0, "the dummy backend has no sine wave input")
end

local function roll(session, what)
  session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  for _ = 1, 50 do
    sleep_ms(100)
    if session:transport_rolling() and session:transport_sample() > 0 then break end
  end
  check(session:transport_rolling() and session:transport_sample() > 0,
        string.format("%s: transport rolls (at sample %d)", what, session:transport_sample()))
end

local function stop(session)
  session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  sleep_ms(300)
end

local function listen_to_input(route)
  route:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
end

local function check_discovered()
  local found = false
  for info in ARDOUR.LuaAPI.list_plugins():iter() do
    if info.type == ARDOUR.PluginType.VST3 and info.name == kPluginName then
      found = check(info.creator == kVendor, string.format("host lists VST3 \"%s\" by \"%s\" (category %s)",
                                                           info.name, info.creator, info.category))
    end
  end
  if not found then check(false, string.format("host lists VST3 \"%s\"", kPluginName)) end
  return found
end

local function check_gain_descriptor(plugin, index)
  local pd = ARDOUR.ParameterDescriptor()
  plugin:get_parameter_descriptor(index, pd)
  check(near(pd.lower, kGainLower, kValueTolerance) and near(pd.upper, kGainUpper, kValueTolerance) and
          near(pd.normal, kGainDefault, kValueTolerance),
        string.format("\"%s\" ranges %.1f .. %.1f dB, default %.1f", kGainName, pd.lower, pd.upper, pd.normal))
end

-- Checks every track of a loaded session: plug-in, I/O, restored gain and its effect.
local function check_restored(session, what)
  local found = {}
  for _, t in ipairs(kTracks) do
    local route = session:route_by_name(t.name)
    if check(not route:isnil(), string.format("%s: track %s exists", what, t.name)) then
      local proc, _, index = find_plugin(route, what)
      if proc then
        check_io(route, proc, t.channels, what)
        local value = gain_value(proc, index)
        check(near(value, t.gain, kValueTolerance),
              string.format("%s: %s: \"%s\" is %.4f (expected %.1f)", what, t.name, kGainName, value, t.gain))
        listen_to_input(route)
        found[#found + 1] = { route = route, track = t }
      end
    end
  end
  roll(session, what)
  for _, f in ipairs(found) do check_level_change(f.route, f.track.channels, f.track.gain, what) end
  stop(session)
end

local function create()
  local session = create_session(sessionDir, sessionName, kSampleRate)
  assert(session, "could not create the session")
  if not check_discovered() then return end

  local tracks = {}
  for _, t in ipairs(kTracks) do
    local route = session:new_audio_track(t.channels, t.channels, nil, 1, t.name,
                                          ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
    -- Strict I/O keeps the plug-in at the track's own channel count.
    route:set_strict_io(true)
    local proc = ARDOUR.LuaAPI.new_plugin(session, kPluginName, ARDOUR.PluginType.VST3, "")
    if check(not proc:isnil(), string.format("host instantiates \"%s\" for %s", kPluginName, t.name)) then
      check(route:add_processor_by_index(proc, 0, nil, true) == 0,
            string.format("plug-in inserted on the %d-channel track %s", t.channels, t.name))
      local _, plugin, index = find_plugin(route, "new")
      if index then
        check_io(route, proc, t.channels, "new")
        check_gain_descriptor(plugin, index)
        listen_to_input(route)
        tracks[#tracks + 1] = { route = route, proc = proc, index = index, track = t }
      end
    end
  end

  roll(session, "new")
  for _, e in ipairs(tracks) do check_level_change(e.route, e.track.channels, kGainDefault, "default gain") end
  for _, e in ipairs(tracks) do
    check(ARDOUR.LuaAPI.set_processor_param(e.proc, e.index, e.track.gain),
          string.format("host sets %s's \"%s\" to %.1f dB", e.track.name, kGainName, e.track.gain))
  end
  for _, e in ipairs(tracks) do
    check_level_change(e.route, e.track.channels, e.track.gain, "gain set")
    local value = gain_value(e.proc, e.index)
    check(near(value, e.track.gain, kValueTolerance),
          string.format("gain set: %s: \"%s\" reads back %.4f", e.track.name, kGainName, value))
  end
  stop(session)

  check(session:save_state("", false, false, false, false, false) == 0, "session saved")
  close_session()

  session = load_session(sessionDir, sessionName)
  if check(session ~= nil, "session loads again in the same host") then
    check_restored(session, "reloaded")
    close_session()
  end
end

local function reload()
  local session = load_session(sessionDir, sessionName)
  if check(session ~= nil, "session loads in a fresh host") then
    check_restored(session, "fresh host")
    close_session()
  end
end

start_engine()
if mode == "create" then
  create()
elseif mode == "reload" then
  reload()
else
  error("usage: ardour_smoke.lua create|reload <session-dir> <session-name>")
end
print(string.format("ardour_smoke.lua %s: %d passed, %d failed", mode, passed, failed))
if failed > 0 or passed == 0 then os.exit(1) end
